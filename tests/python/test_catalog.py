"""The catalogue from Python, into SQLite, read back with Python's own sqlite3."""
import sqlite3

import pytest

import plintary


@pytest.fixture
def packages(tmp_path, monkeypatch):
    temporary = tmp_path / "tmp"
    temporary.mkdir()
    monkeypatch.setenv("TMPDIR", str(temporary))
    folder = tmp_path / "incoming"
    (folder / "deeper").mkdir(parents=True)
    for name, items in (("a.dwf", ["A", "B"]), ("deeper/b.dwf", ["C"])):
        plintary.create({"documentID": name, "items": [{"itemID": i} for i in items]},
                        output=str(folder / name))
    (folder / "broken.dwf").write_bytes(b"(DWF V06.00)PK not really")
    return folder


def test_catalogues_reports_each_package_and_skips_them_the_second_time(packages, tmp_path):
    database = str(tmp_path / "parts.db")
    done = {d["path"]: d for d in plintary.catalog(database, [packages], workers=2, recursive=True)}
    assert {p: d["outcome"] for p, d in done.items()} == {
        str(packages / "a.dwf"): "ok",
        str(packages / "deeper" / "b.dwf"): "ok",
        str(packages / "broken.dwf"): "failed",
    }
    assert done[str(packages / "broken.dwf")]["message"]
    with sqlite3.connect(database) as connection:
        items = connection.execute(
            'SELECT p."documentID", i."itemID" FROM items i JOIN packages p ON p.id = i.package '
            "ORDER BY 1, 2").fetchall()
    assert items == [("a.dwf", "A"), ("a.dwf", "B"), ("deeper/b.dwf", "C")]

    again = plintary.catalog(database, [str(packages / "a.dwf")])
    assert [d["outcome"] for d in again] == ["skipped"]


def test_a_catalogue_that_cannot_be_opened_raises(tmp_path):
    with pytest.raises(plintary.Error) as raised:
        plintary.catalog(str(tmp_path / "no" / "such" / "folder.db"), [])
    assert raised.value.code == 0x80040204
    assert "folder.db" in raised.value.detail
    with pytest.raises(TypeError):
        plintary.catalog(str(tmp_path / "x.db"), str(tmp_path))
