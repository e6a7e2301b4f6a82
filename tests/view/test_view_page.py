"""The page of `plintary view`, opened in headless Chromium: what it decodes, what it asks
for, what it runs and what it shows."""
import json
import os
import struct
import subprocess
import sys
import zipfile

import pytest
from selenium.common.exceptions import NoAlertPresentException
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(__file__))
from browser import Browser  # noqa: E402

CLI = os.environ["PLINTARY_CLI"]
SOURCE = os.environ["PLINTARY_SOURCE_DIR"]
ARTEFACTS = os.environ.get("PLINTARY_VIEW_ARTEFACTS")

INJECTION = "</script><img src=x onerror=alert(1)>"


def plintary(*arguments):
    return subprocess.run([CLI, "-q", *arguments], check=True, capture_output=True).stdout


def package(tmp_path, name, data, files=()):
    """A package made by create from the EDM JSON data."""
    document = tmp_path / (name + ".json")
    document.write_text(json.dumps(data))
    for file_name, content in files:
        (tmp_path / file_name).write_bytes(content)
    path = tmp_path / (name + ".dwf")
    plintary("create", "--data", str(document), "-o", str(path))
    return path


def line(item, quantity):
    return {"billOfMaterialItemID": item, "itemQuantity": quantity}


def item(item_id, description, lines=(), **attributes):
    return dict({"itemID": item_id, "description": description,
                 "billOfMaterial": list(lines)}, **attributes)


# A -> 2 x B, B -> 3 x C, and D in no tree.
CHAIN = {"items": [item("A", "Frame assembly", [line("B", "2")], isTopLevel="Yes"),
                   item("B", "Hinge subassembly", [line("C", "3")]),
                   item("C", "Stainless hinge pin 6 mm"),
                   item("D", "Spare label")]}


@pytest.fixture(scope="module")
def browser():
    started = Browser()
    yield started
    started.close()


def page_of(tmp_path, path, *options):
    page = tmp_path / (path.stem + ".html")
    plintary("view", str(path), "-o", str(page), *options)
    return page


def open_page(browser, page):
    browser.driver.get("about:blank")
    browser.requests()
    assert browser.open(page) == "ready"


def tree_rows(browser):
    return [(row.get_attribute("data-item"), row.get_attribute("aria-level"),
             row.get_attribute("data-extended"))
            for row in browser.driver.find_elements(By.CSS_SELECTOR, "#tree .tree-row[data-item]")]


def table_column(browser, column):
    return [row.find_elements(By.CSS_SELECTOR, "span")[column].text
            for row in browser.driver.find_elements(By.CSS_SELECTOR, "#panel .spacer .row")]


def test_example_page_holds_what_read_gives_and_asks_for_nothing(browser, tmp_path):
    path = tmp_path / "example.dwf"
    plintary("create", "--data", os.path.join(SOURCE, "examples", "assembly.json"), "-o", str(path))
    page = page_of(tmp_path, path)
    open_page(browser, page)
    decoded = browser.run("return await window.plintaryView.fullData();")
    assert decoded == json.loads(plintary("read", "--compact", str(path)))
    # Every tab drawn, the page's thumbnail and the attachments among them.
    for tab in browser.driver.find_elements(By.CSS_SELECTOR, ".tabs button"):
        tab.click()
        browser.run("await new Promise((r) => setTimeout(r, 50));")
    assert browser.driver.find_element(By.CSS_SELECTOR, ".page img").get_attribute("src").startswith("blob:")
    if ARTEFACTS:
        os.makedirs(ARTEFACTS, exist_ok=True)
        browser.driver.find_elements(By.CSS_SELECTOR, ".tabs button")[0].click()
        browser.driver.find_element(By.CSS_SELECTOR, "#tree .tree-row[data-item]").click()
        browser.driver.save_screenshot(os.path.join(ARTEFACTS, "example-page.png"))
    page_url = "file://" + str(page)
    left = [url for url in browser.requests()
            if url != page_url and not url.startswith(("data:", "blob:"))]
    assert left == []
    assert [entry for entry in browser.console() if entry["level"] == "SEVERE"] == []
    remote = browser.run("return [...document.querySelectorAll('[src],[href]')]"
                         ".map((e) => e.getAttribute('src') || e.getAttribute('href'))"
                         ".filter((u) => !/^(blob|data):/.test(u));")
    assert remote == []


def test_package_text_is_shown_and_never_run(browser, tmp_path):
    data = {"description": INJECTION,
            "items": [item(INJECTION, INJECTION, [line(INJECTION, "1")], isTopLevel="Yes",
                           approvedManufacturerList=[{"manufacturerPartID": INJECTION}])]}
    page = page_of(tmp_path, package(tmp_path, "injection", data))
    html = page.read_text()
    # The package's text is in the page only inside the data blocks, escaped.
    assert html.count("<img") == 0
    open_page(browser, page)
    with pytest.raises(NoAlertPresentException):
        browser.driver.switch_to.alert.text
    assert browser.run("return document.querySelectorAll('img').length;") == 0
    assert INJECTION in table_column(browser, 2)
    assert browser.run("return (await window.plintaryView.fullData()).description;") == INJECTION


def test_tree_shows_extended_quantities_and_items_in_no_tree(browser, tmp_path):
    open_page(browser, page_of(tmp_path, package(tmp_path, "chain", CHAIN)))
    assert tree_rows(browser) == [("A", "1", "1"), ("B", "2", "2"), ("D", "1", "")]
    # The keyboard opens B: down to it, right to expand.
    tree = browser.driver.find_element(By.ID, "tree")
    tree.send_keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.ARROW_RIGHT)
    assert tree_rows(browser) == [("A", "1", "1"), ("B", "2", "2"), ("C", "3", "6"),
                                  ("D", "1", "")]
    tree.send_keys(Keys.ENTER)
    detail = browser.driver.find_element(By.CSS_SELECTOR, ".detail")
    assert "Where used (1)" in detail.text and "A" in detail.text


@pytest.mark.parametrize("to_b, to_c, extended", [
    ("0.1", "3", "0.3"),
    ("1.50", "-2", "-3"),
    ("12345678901234567890", "10", "123456789012345678900"),
    ("two", "3", ""),
])
def test_extended_quantities_are_exact_decimals(browser, tmp_path, to_b, to_c, extended):
    data = json.loads(json.dumps(CHAIN))
    data["items"][0]["billOfMaterial"][0]["itemQuantity"] = to_b
    data["items"][1]["billOfMaterial"][0]["itemQuantity"] = to_c
    open_page(browser, page_of(tmp_path, package(tmp_path, "decimals", data)))
    browser.driver.find_elements(By.CSS_SELECTOR, "#tree .tree-row[data-item='B'] .toggle")[0].click()
    assert tree_rows(browser)[2] == ("C", "3", extended)


def test_search_finds_part_of_a_description_and_columns_sort(browser, tmp_path):
    open_page(browser, page_of(tmp_path, package(tmp_path, "chain", CHAIN)))
    search = browser.driver.find_element(By.ID, "search")
    search.send_keys("HINGE PIN")
    browser.run("await new Promise((r) => setTimeout(r, 300));")
    assert table_column(browser, 0) == ["C"]
    search.clear()
    search.send_keys(" ")
    search.send_keys(Keys.BACKSPACE)
    browser.run("await new Promise((r) => setTimeout(r, 300));")
    heads = browser.driver.find_elements(By.CSS_SELECTOR, "#panel .table-head button")
    heads[2].click()
    assert table_column(browser, 2) == sorted(table_column(browser, 2), key=str.lower)
    assert table_column(browser, 0) == ["A", "B", "D", "C"]
    heads[2].click()
    assert table_column(browser, 0) == ["C", "D", "B", "A"]


def test_against_an_older_revision_marks_the_changed_item(browser, tmp_path):
    older = package(tmp_path, "older", CHAIN)
    newer_data = json.loads(json.dumps(CHAIN))
    newer_data["items"][1]["description"] = "Hinge subassembly, reinforced"
    newer_data["items"].append(item("E", "New bracket"))
    newer = package(tmp_path, "newer", newer_data)
    open_page(browser, page_of(tmp_path, newer, "--against", str(older)))
    marked = {row.get_attribute("data-item"): row.get_attribute("class")
              for row in browser.driver.find_elements(By.CSS_SELECTOR, "#tree .tree-row[data-item]")}
    assert "mark-changed" in marked["B"] and "mark-added" in marked["E"]
    assert "mark-" not in marked["A"]
    tab = [t for t in browser.driver.find_elements(By.CSS_SELECTOR, ".tabs button")
           if t.text.startswith("Changes")][0]
    assert tab.text == "Changes (2)"


def test_small_files_are_embedded_and_large_ones_listed_with_their_command(browser, tmp_path):
    data = {"items": [item("A", "With files", attachments=[{"file": "small.txt"},
                                                            {"file": "large.bin"}])]}
    path = package(tmp_path, "files", data, [("small.txt", b"tiny"), ("large.bin", b"x" * 4096)])
    open_page(browser, page_of(tmp_path, path, "--max-file", "1K"))
    tab = [t for t in browser.driver.find_elements(By.CSS_SELECTOR, ".tabs button")
           if t.text == "Attachments"][0]
    tab.click()
    browser.run("await new Promise((r) => setTimeout(r, 200));")
    files = table_column(browser, -1)
    assert files[0] == "Download 4 B"
    assert files[1].startswith("plintary extract files.dwf ")
    embedded = browser.run(
        "const block = window.plintaryView.meta.files[0].block;"
        "const node = document.querySelector('script[data-kind=\"file\"][data-number=\"' + block + '\"]');"
        "return atob(node.textContent);")
    assert embedded == "tiny"


def test_inputs_that_make_no_page(tmp_path):
    good = package(tmp_path, "chain", CHAIN)
    (tmp_path / "garbage.dwf").write_bytes(b"(DWF V06.00)PK not an archive")
    page = tmp_path / "page.html"
    cases = [
        (["view", str(tmp_path / "absent.dwf")], 1, "absent.dwf"),
        (["view", str(tmp_path / "garbage.dwf")], 1, "Error"),
        (["view", str(good), "--against", str(tmp_path / "absent.dwf")], 1, "absent.dwf"),
        (["view", str(good), "--max-file", "lots"], 2, "--max-file wants a size"),
        (["view", str(good), "--max-embedded", "4X"], 2, "--max-embedded wants a size"),
    ]
    for arguments, status, message in cases:
        result = subprocess.run([CLI, *arguments, "-o", str(page)], capture_output=True, text=True)
        assert (result.returncode, result.stderr.count("\n")) == (status, 1), arguments
        assert message in result.stderr, result.stderr
        assert not page.exists()
    result = subprocess.run([CLI, "view", str(good), "-o", str(tmp_path / "no" / "page.html")],
                            capture_output=True, text=True)
    assert result.returncode != 0 and "no/page.html" in result.stderr


def test_a_damaged_stored_file_is_listed_not_embedded(browser, tmp_path):
    data = {"items": [item("A", "With a file", attachments=[{"file": "notes.txt"}])]}
    path = package(tmp_path, "damaged", data, [("notes.txt", b"torque to 25 Nm " * 64)])
    with zipfile.ZipFile(path) as archive:
        info = [i for i in archive.infolist() if i.file_size == 1024][0]
    with open(path, "r+b") as package_file:
        package_file.seek(info.header_offset + 26)
        name_length, extra_length = struct.unpack("<HH", package_file.read(4))
        package_file.seek(info.header_offset + 30 + name_length + extra_length + 2)
        byte = package_file.read(1)
        package_file.seek(-1, os.SEEK_CUR)
        package_file.write(bytes([byte[0] ^ 0xFF]))
    open_page(browser, page_of(tmp_path, path))
    files = browser.run("return window.plintaryView.meta.files;")
    assert [(f["entry"], f["block"]) for f in files] == [(info.filename, None)]
    assert browser.run("return window.plintaryView.meta.findings.length;") > 0


def test_tables_copy_out_as_tsv_and_download_as_csv(browser, tmp_path):
    common = {"revisionID": "1", "category": "plate", "globalUnitOfMeasure": "each",
              "makeBuy": "Make"}
    data = {"items": [item("A", 'Plate, "thick"\tcut\nto size', **common),
                      item("B", "Bolt\\M8", **common)]}
    open_page(browser, page_of(tmp_path, package(tmp_path, "copy", data)))
    # What the buttons hand the clipboard and the download, caught on their way out.
    browser.driver.execute_script(
        "window.caught = [];"
        "navigator.clipboard.writeText = async (text) => { window.caught.push(text); };"
        "const make = URL.createObjectURL;"
        "URL.createObjectURL = (blob) => { window.caught.push(blob); return make(blob); };")
    for name in ("Copy TSV", "Download CSV"):
        [b for b in browser.driver.find_elements(By.CSS_SELECTOR, ".tools button")
         if b.text == name][0].click()
    tsv, csv = browser.run("return [window.caught[0], await window.caught[1].text()];")
    assert tsv.split("\n")[1:] == [
        "A\t1\tPlate, \"thick\"\\tcut\\nto size\tplate\teach\tMake\t",
        "B\t1\tBolt\\\\M8\tplate\teach\tMake\t", ""]
    assert csv.split("\r\n")[1:] == ['A,1,"Plate, ""thick""\tcut\nto size",plate,each,Make,',
                                      "B,1,Bolt\\M8,plate,each,Make,", ""]
