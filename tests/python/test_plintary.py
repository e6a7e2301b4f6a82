"""The Python module against the command line: the same documents, and what the command
line refuses refused with the same codes and messages. Run by ctest with the module of the
build on PYTHONPATH, PLINTARY_CLI naming the command line and PLINTARY_SOURCE_DIR the
sources."""
import json
import os
import re
import subprocess
import threading

import pytest

import plintary

CLI = os.environ["PLINTARY_CLI"]
EXAMPLES = os.path.join(os.environ["PLINTARY_SOURCE_DIR"], "examples")
ENTRY = re.compile(r"[0-9A-F]{32}")


@pytest.fixture
def work(tmp_path, monkeypatch):
    """A directory of the test's own, the working directory, with the component's temporary
    directory inside it, so that a package left behind shows."""
    temporary = tmp_path / "tmp"
    temporary.mkdir()
    monkeypatch.chdir(tmp_path)
    monkeypatch.setenv("TMPDIR", str(temporary))
    monkeypatch.setenv("PLINTARY_REGISTRY", str(tmp_path / "registry"))
    return tmp_path


def cli(*arguments):
    return subprocess.run([CLI, *arguments], capture_output=True, text=True, errors="surrogateescape")


def temporary_is_empty(work):
    return not any((work / "tmp").iterdir())


def test_documents_are_the_command_lines(work):
    (work / "note.txt").write_text("a note")
    with open(os.path.join(EXAMPLES, "assembly.json")) as document:
        data = json.load(document)
    made = plintary.create(data, files=["note.txt"], output="example.dwf", base_directory=EXAMPLES)
    run = cli("create", "--data", os.path.join(EXAMPLES, "assembly.json"), "--attach", "note.txt",
              "-o", "cli.dwf")
    assert run.returncode == 0, run.stderr
    printed = json.loads(run.stdout)
    printed["package"] = "example.dwf"
    assert ENTRY.sub("E", json.dumps(made)) == ENTRY.sub("E", json.dumps(printed))

    assert plintary.read("example.dwf") == json.loads(cli("read", "example.dwf").stdout)
    assert plintary.info("example.dwf") == json.loads(cli("info", "example.dwf").stdout)
    assert plintary.read(work / "example.dwf")["items"][0]["itemID"] == data["items"][0]["itemID"]

    stored = made["files"][0]
    plintary.extract("example.dwf", stored["entry"], work / "copy.csv")
    with open(stored["path"], "rb") as original:
        assert (work / "copy.csv").read_bytes() == original.read()
    assert temporary_is_empty(work)


def test_data_as_json_text_and_none(work):
    made = plintary.create('{"items": [{"itemID": "\u00e9\U0001F600"}]}', output="text.dwf")
    assert plintary.read(made["package"])["items"][0]["itemID"] == "\u00e9\U0001F600"
    kept = plintary.create(None)
    assert os.path.dirname(kept["package"]) == str(work / "tmp")
    assert kept["files"] == []
    assert plintary.read(kept["package"]) == json.loads(cli("read", kept["package"]).stdout)


# The command line's arguments, the module's call, the code and the message; the command
# line's stderr is "plintary: MESSAGE (0xCODE): DETAIL" for a component failure and
# "plintary: MESSAGE" for bad data, where a syntax error's message follows the document's
# name.
REFUSALS = [
    ({"items": [{"isTopLevel": True}]}, 0x80070057, "items[0].isTopLevel: expected a string"),
    ({"items": [{}, {"billOfMaterial": [{"itemQuantity": 4}]}]}, 0x80070057,
     "items[1].billOfMaterial[0].itemQuantity: expected a string"),
    ({"file": "a.txt"}, 0x80070057, "file: unknown key"),
    ([], 0x80070057, "top level: expected an object"),
    ('{"items": [', 0x80070057,
     "parse error at line 1, column 12: syntax error while parsing value - unexpected end of input; "
     "expected '[', '{', or a literal"),
    (b'{"a\xff": 1}', 0x80070057, None),
    ({"attachments": [{"file": "absent.pdf"}]}, 0x80040204, "FILE_OPEN_Error"),
]


@pytest.mark.parametrize("data, code, message", REFUSALS)
def test_refuses_bad_data_as_the_command_line_does(work, data, code, message):
    document = data if isinstance(data, bytes) else (
        data.encode() if isinstance(data, str) else json.dumps(data).encode())
    (work / "edm.json").write_bytes(document)
    run = cli("create", "--data", "edm.json", "-o", "out.dwf")
    with pytest.raises(plintary.Error) as refused:
        plintary.create(data, output="out.dwf")
    error = refused.value
    assert error.code == code
    if message is not None:
        assert error.message == message
    assert (error.detail != "") == (code != 0x80070057)
    if code == 0x80070057:
        assert run.returncode == 2
        named = "edm.json: " if error.message.startswith("parse error") else ""
        assert run.stderr == "plintary: %s%s\n" % (named, error.message)
    else:
        assert run.returncode == 1
        assert run.stderr == "plintary: %s\n" % error
    assert not (work / "out.dwf").exists()
    assert temporary_is_empty(work)


def test_refuses_bad_packages_and_entries_as_the_command_line_does(work):
    (work / "text.dwf").write_text("(DWF V06.00) but nothing after the header\n")
    (work / "present.txt").write_text("present")
    plintary.create(files=["present.txt"], output="good.dwf")
    cases = [
        (("read", "text.dwf"), lambda: plintary.read("text.dwf")),
        (("read", "absent.dwf"), lambda: plintary.read("absent.dwf")),
        (("info", "text.dwf"), lambda: plintary.info("text.dwf")),
        (("extract", "text.dwf", "manifest.xml", "-o", "m.xml"),
         lambda: plintary.extract("text.dwf", "manifest.xml", "m.xml")),
        (("extract", "good.dwf", "TavroEDM\\absent.bin", "-o", "absent.bin"),
         lambda: plintary.extract("good.dwf", "TavroEDM\\absent.bin", "absent.bin")),
        (("create", "--attach", "present.txt", "--attach", "absent.txt", "-o", "out.dwf"),
         lambda: plintary.create(files=["present.txt", "absent.txt"], output="out.dwf")),
        (("create", "--attach", "present.txt", "-o", "absent/out.dwf"),
         lambda: plintary.create(files=["present.txt"], output="absent/out.dwf")),
    ]
    for arguments, call in cases:
        run = cli(*arguments)
        with pytest.raises(plintary.Error) as refused:
            call()
        error = refused.value
        assert run.returncode == 1, arguments
        if error.message.startswith("cannot "):
            assert run.stderr == "plintary: %s\n" % error.message, arguments
        else:
            assert run.stderr == "plintary: %s\n" % error, arguments
        assert not (work / "out.dwf").exists()
        assert not (work / "absent.bin").exists()
        assert temporary_is_empty(work)


def damage_entry(package, entry):
    """Changes one byte in the middle of the entry's stored bytes."""
    data = bytearray(package.read_bytes())
    name = data.find(entry.encode())
    stored = int.from_bytes(data[name - 12:name - 8], "little")
    extra = int.from_bytes(data[name - 2:name], "little")
    data[name + len(entry) + extra + stored // 2] ^= 0x55
    package.write_bytes(bytes(data))


def test_a_failed_extraction_leaves_the_old_file(work):
    (work / "plan.txt").write_text("".join("line %d of the plan\n" % i for i in range(4000)))
    entry = plintary.create(files=["plan.txt"], output="damaged.dwf")["files"][0]["entry"]
    damage_entry(work / "damaged.dwf", entry)
    (work / "old.txt").write_text("the old file")
    run = cli("extract", "damaged.dwf", entry, "-o", "old.txt")
    with pytest.raises(plintary.Error) as refused:
        plintary.extract("damaged.dwf", entry, "old.txt")
    assert run.returncode == 1
    assert run.stderr == "plintary: %s\n" % refused.value
    assert (work / "old.txt").read_text() == "the old file"
    assert sorted(p.name for p in work.iterdir()) == ["damaged.dwf", "old.txt", "plan.txt", "tmp"]
    assert temporary_is_empty(work)


@pytest.mark.parametrize("call", [
    lambda: plintary.read(None),
    lambda: plintary.read(3),
    lambda: plintary.info(None),
    lambda: plintary.extract("a.dwf", None, "out"),
    lambda: plintary.extract("a.dwf", "e", None),
    lambda: plintary.extract(None, "e", "out"),
    lambda: plintary.create(files=[None]),
    lambda: plintary.create(files="one.txt"),
    lambda: plintary.create(output=5),
    lambda: plintary.create({"items": {1, 2}}),
])
def test_arguments_of_the_wrong_type_raise_type_error(work, call):
    with pytest.raises(TypeError):
        call()
    assert temporary_is_empty(work)


def test_error_carries_code_message_and_detail(work):
    with pytest.raises(plintary.Error) as refused:
        plintary.read("absent.dwf")
    assert (refused.value.code, refused.value.message) == (0x80040204, "FILE_OPEN_Error")
    assert refused.value.detail == "absent.dwf: No such file or directory"
    assert str(refused.value) == "FILE_OPEN_Error (0x80040204): absent.dwf: No such file or directory"
    assert isinstance(refused.value, Exception)


def test_calls_from_threads_each_see_their_own_failure(work):
    plintary.create({"items": [{"itemID": "T"}]}, output="good.dwf")
    results = {}

    def call(name, path):
        try:
            results[name] = plintary.read(path)["items"][0]["itemID"]
        except plintary.Error as error:
            results[name] = error.message

    threads = [threading.Thread(target=call, args=("good%d" % i, "good.dwf")) for i in range(4)]
    threads += [threading.Thread(target=call, args=("bad%d" % i, "absent.dwf")) for i in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert results == {**{"good%d" % i: "T" for i in range(4)}, **{"bad%d" % i: "FILE_OPEN_Error" for i in range(4)}}


def test_version_is_the_command_lines():
    assert "plintary %s" % plintary.__version__ == cli("--version").stdout.splitlines()[0]
