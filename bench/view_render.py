"""The first render of a page of plintary view in headless Chromium: the time from the
navigation's start until the page has drawn its tree and its first table, as the page's
own clock tells it (window.plintaryView.firstRender), the median of RUNS loads.

usage: view_render.py PAGE.html [RUNS]"""
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "view"))
from browser import Browser  # noqa: E402


def main():
    page, runs = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 3
    browser = Browser()
    try:
        times = []
        for _ in range(runs):
            browser.driver.get("about:blank")
            if browser.open(page) != "ready":
                sys.exit("the page did not render")
            times.append(browser.run("return window.plintaryView.firstRender;") / 1000)
        print("%.3f" % statistics.median(times))
    finally:
        browser.close()


main()
