"""Headless Chromium, driven through chromedriver, for the page's tests."""
import json
import os
import shutil
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

CHROMIUM = os.environ.get("PLINTARY_CHROMIUM", "/usr/bin/chromium")
CHROMEDRIVER = os.environ.get("PLINTARY_CHROMEDRIVER", "/usr/bin/chromedriver")


class Browser:
    """One private Chromium with its own profile folder, which goes with it."""

    def __init__(self, width=1400, height=900):
        self.profile = tempfile.mkdtemp(prefix="plintary-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for flag in ("--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--disable-dev-shm-usage",
                     "--user-data-dir=" + self.profile, "--window-size=%d,%d" % (width, height)):
            options.add_argument(flag)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
        # The sanitizers' runtimes that the tests' interpreter may preload are not the
        # browser's.
        environment = {k: v for k, v in os.environ.items()
                       if k not in ("LD_PRELOAD", "ASAN_OPTIONS", "UBSAN_OPTIONS")}
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER, env=environment),
                                       options=options)
        self.driver.set_script_timeout(60)

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

    def open(self, path):
        """Opens the page and waits until its script has drawn it; answers the state."""
        self.driver.get("file://" + os.path.abspath(path))
        return self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "if (!window.plintaryView) { done('no script'); return; }"
            "window.plintaryView.ready.then(() => done('ready'), (e) => done('failed: ' + e));")

    def run(self, script, *arguments):
        """Runs an async script whose promise's value is answered (as JSON text)."""
        return json.loads(self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "(async () => {" + script + "})().then((v) => done(JSON.stringify(v === undefined ? null : v)),"
            " (e) => done(JSON.stringify({failure: String(e)})));", *arguments))

    def requests(self):
        """The requests the page sent since the last call, from the performance log."""
        sent = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                sent.append(message["params"]["request"]["url"])
        return sent

    def console(self):
        return self.driver.get_log("browser")
