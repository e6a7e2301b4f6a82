"""The module's calls beyond create, read, extract and info, and their options, against the
command line: validate, diff and table give its documents; output goes to a path or a file
object; progress is told and cancels. Run by ctest as test_plintary.py is."""
import io
import json
import os
import subprocess
import threading

import pytest

import plintary

CLI = os.environ["PLINTARY_CLI"]
CANCELLED = 0x80040212


@pytest.fixture
def work(tmp_path, monkeypatch):
    temporary = tmp_path / "tmp"
    temporary.mkdir()
    monkeypatch.chdir(tmp_path)
    monkeypatch.setenv("TMPDIR", str(temporary))
    monkeypatch.setenv("PLINTARY_REGISTRY", str(tmp_path / "registry"))
    return tmp_path


def cli(*arguments):
    """stdout as the bytes were (CSV's CRLF kept), decoded."""
    return subprocess.run([CLI, *arguments], capture_output=True).stdout.decode()


def items(count, revision="A"):
    return {"documentID": "D-" + revision, "items": [
        {"itemID": "P-%d" % i, "revisionID": revision,
         "billOfMaterial": [{"billOfMaterialItemID": "P-0", "itemQuantity": "2"}] if i else []}
        for i in range(count)]}


def temporary_is_empty(work):
    return not any((work / "tmp").iterdir())


@pytest.fixture
def packages(work):
    plintary.create(items(3, "A"), output="a.dwf")
    plintary.create(items(4, "B"), output="b.dwf")
    return work


# Each call without output answers the command line's document; to a path, a binary and a
# text file object it writes the command line's bytes.
CALLS = [
    (["read", "--omit-initial", "--compact", "a.dwf"],
     lambda **o: plintary.read("a.dwf", omit_initial=True, compact=True, **o), True),
    (["info", "a.dwf"], lambda **o: plintary.info("a.dwf", **o), True),
    (["validate", "--json", "a.dwf"], lambda **o: plintary.validate("a.dwf", json=True, **o), True),
    (["diff", "--json", "a.dwf", "b.dwf"],
     lambda **o: plintary.diff("a.dwf", "b.dwf", json=True, **o), True),
    (["diff", "a.dwf", "b.dwf"], lambda **o: plintary.diff("a.dwf", "b.dwf", **o), False),
    (["table", "--of", "bom", "a.dwf"], lambda **o: plintary.table("a.dwf", "bom", **o), False),
    (["table", "--of", "items", "--format", "tsv", "b.dwf"],
     lambda **o: plintary.table("b.dwf", "items", format="tsv", **o), False),
    (["table", "--of", "tree", "--root", "P-1", "--depth", "1", "--max-rows", "5", "a.dwf"],
     lambda **o: plintary.table("a.dwf", "tree", root="P-1", depth=1, max_rows=5, **o), False),
    (["table", "--of", "flat", "--leaves", "b.dwf"],
     lambda **o: plintary.table("b.dwf", "flat", leaves=True, **o), False),
    (["table", "--of", "where-used", "--item", "P-0", "--roots", "b.dwf"],
     lambda **o: plintary.table("b.dwf", "where-used", item="P-0", roots=True, **o), False),
    (["diff", "--flat", "--json", "a.dwf", "b.dwf"],
     lambda **o: plintary.diff("a.dwf", "b.dwf", flat=True, json=True, **o), True),
    (["view", "--against", "a.dwf", "--max-file", "1K", "--max-embedded", "4096", "b.dwf"],
     lambda **o: plintary.view("b.dwf", against="a.dwf", max_file="1K", max_embedded=4096, **o),
     False),
]


@pytest.mark.parametrize("arguments,call,is_json", CALLS, ids=[" ".join(c[0][:2]) for c in CALLS])
def test_each_call_gives_the_command_lines_document(packages, arguments, call, is_json):
    printed = cli(*arguments)
    expected = printed[:-1] if is_json else printed
    answer = call()
    if is_json:
        assert answer == json.loads(printed)
    elif arguments[0] in ("table", "view"):
        assert answer == printed
    call(output="out.txt")
    assert (packages / "out.txt").read_bytes().decode() == expected
    binary = io.BytesIO()
    call(output=binary)
    assert binary.getvalue().decode() == expected
    with open("text.txt", "w", encoding="utf-8", newline="") as text:
        call(output=text)
    assert (packages / "text.txt").read_bytes().decode() == expected
    assert temporary_is_empty(packages)


def test_answers_beside_the_documents(packages):
    assert plintary.diff("a.dwf", "a.dwf") == []
    assert plintary.diff("a.dwf", "a.dwf", output=io.BytesIO()) is False
    assert plintary.diff("a.dwf", "b.dwf", output=io.BytesIO()) is True
    data = {"items": [{"itemID": "X", "makeBuy": "Rent",
                       "attachments": [{"file": "absent.pdf"}]}]}
    findings = plintary.validate(data=data)
    assert [f["severity"] for f in findings] == ["warning", "error"]
    assert plintary.validate(data=json.dumps(data), output=io.BytesIO()) == 1
    assert plintary.validate(data=io.StringIO(json.dumps(data)), output=io.BytesIO()) == 1
    assert plintary.validate("a.dwf") == []


def test_create_reads_data_from_a_file_object_and_refuses_findings_when_strict(work):
    with open("edm.json", "w") as document:
        json.dump(items(2), document)
    with open("edm.json", "rb") as document:
        made = plintary.create(document, output="from-file.dwf")
    assert plintary.read(made["package"])["items"][1]["itemID"] == "P-1"
    with pytest.raises(plintary.Error) as refused:
        plintary.create(io.BytesIO(b'{"items": ['), output="broken.dwf")
    assert refused.value.message.startswith("parse error at line 1, column 12")
    with pytest.raises(plintary.Error) as strict:
        plintary.create({"items": [{"itemID": "X", "makeBuy": "Rent"}]}, output="strict.dwf",
                        strict=True)
    assert strict.value.code == 0x80070057
    assert "items[0].makeBuy" in strict.value.detail
    assert not (work / "broken.dwf").exists() and not (work / "strict.dwf").exists()


def test_extract_writes_to_a_file_object(work):
    (work / "note.txt").write_bytes(b"a note\x00\xff")
    made = plintary.create(None, files=["note.txt"], output="n.dwf")
    copy = io.BytesIO()
    plintary.extract("n.dwf", made["files"][0]["entry"], copy)
    assert copy.getvalue() == b"a note\x00\xff"


def test_read_extracts_the_stored_files_as_the_command_line_does(work):
    (work / "note.txt").write_bytes(b"a note\x00\xff")
    plintary.create(items(1), files=["note.txt"], output="n.dwf")
    printed = json.loads(cli("read", "n.dwf", "--extract", "by-cli"))
    tree = plintary.read("n.dwf", extract=work / "files")
    assert tree["extracted"] == [{"entry": printed["extracted"][0]["entry"],
                                  "path": str(work / "files" / "note.txt")}]
    assert {k: v for k, v in tree.items() if k != "extracted"} == \
        {k: v for k, v in printed.items() if k != "extracted"}
    # A name the folder has already: numbered, replaced or left out.
    (work / "files" / "note.txt").write_bytes(b"mine")
    for options, listed, kept in [({}, "note (2).txt", b"mine"),
                                  ({"overwrite": True}, "note.txt", b"a note\x00\xff"),
                                  ({"skip_existing": True}, None, b"a note\x00\xff")]:
        tree = plintary.read("n.dwf", extract="files", **options)
        assert [f["path"] for f in tree["extracted"]] == ([] if listed is None else
                                                          ["files/" + listed])
        assert (work / "files" / "note.txt").read_bytes() == kept
    with pytest.raises(plintary.Error) as refused:
        plintary.read("n.dwf", extract="files", overwrite=True, skip_existing=True)
    assert "exclude each other" in str(refused.value)
    assert temporary_is_empty(work)


def test_update_changes_the_package_as_the_command_line_does(work):
    """Each way of giving the change gives the tree that the command line's update gives."""
    (work / "note.txt").write_bytes(b"a note")
    (work / "items.csv").write_text("itemID;makeBuy\nC-1;Buy\nC-2;Make\n")
    plintary.create(items(2), output="a.dwf")
    new = {"documentID": "D-9", "items": [{"itemID": "N-1"}]}
    (work / "new.json").write_text(json.dumps(new))
    cases = [
        (["--attach", "note.txt"], dict(attach=["note.txt"])),
        (["--data", "new.json"], dict(data=new)),
        (["--data", "new.json"], dict(data=io.BytesIO(json.dumps(new).encode()))),
        (["--table", "items=items.csv", "--delimiter", ";"],
         dict(tables={"items": "items.csv"}, delimiter=";")),
        (["--table", "items=items.csv", "--format", "csv", "--delimiter", ";"],
         dict(tables=[("items", "items.csv")], format="csv", delimiter=";")),
    ]
    for arguments, options in cases:
        printed = json.loads(cli("update", "a.dwf", *arguments, "-o", "by-cli.dwf"))
        made = plintary.update("a.dwf", "by-module.dwf", **options)
        assert made["package"] == "by-module.dwf"
        assert [f["path"] for f in made["files"]] == [f["path"] for f in printed["files"]]
        assert plintary.read("by-module.dwf") == plintary.read("by-cli.dwf"), arguments
    told = []
    made = plintary.update("a.dwf", "a.dwf", remove=[], attach=["note.txt"],
                           progress=lambda kind, done, total: told.append((kind, done, total)))
    assert made["files"][0]["path"] == "note.txt"
    assert told[0][1] == 0 and told[-1][:2] == ("bytes", os.path.getsize("a.dwf"))
    assert temporary_is_empty(work)


def entries_as_paths(tree, made):
    """The tree with each stored file's entry, which differs from package to package,
    replaced by the file's path."""
    text = json.dumps(tree)
    for stored in made["files"]:
        text = text.replace(json.dumps(stored["entry"])[1:-1], stored["path"])
    return json.loads(text)


def test_create_from_tables_and_recorded_files_as_the_command_line_does(work):
    """Tables and --attach-record give the tree that the command line's create gives."""
    (work / "note.txt").write_bytes(b"a note")
    (work / "plan.txt").write_bytes(b"a plan " * 1000)
    (work / "items.csv").write_text("itemID;makeBuy\nC-1;Buy\nC-2;Make\n")
    cases = [
        (["--attach", "note.txt", "--attach-record", "plan.txt"],
         dict(files=["note.txt"], recorded=["plan.txt"])),
        (["--table", "items=items.csv", "--delimiter", ";", "--attach-record", "plan.txt"],
         dict(tables={"items": "items.csv"}, delimiter=";", recorded=["plan.txt"])),
    ]
    for arguments, options in cases:
        printed = json.loads(cli("create", *arguments, "-o", "by-cli.dwf"))
        made = plintary.create(output="by-module.dwf", **options)
        assert [f["path"] for f in made["files"]] == [f["path"] for f in printed["files"]]
        assert entries_as_paths(plintary.read("by-module.dwf"), made) == \
            entries_as_paths(plintary.read("by-cli.dwf"), printed), arguments
    told = []
    plintary.create(recorded=["plan.txt"], output="told.dwf",
                    progress=lambda kind, done, total: told.append(kind))
    assert "stored" not in told and told[0] == "bytes"
    with pytest.raises(plintary.Error, match="--table tree: not a kind of table"):
        plintary.create(tables={"tree": "items.csv"}, output="out.dwf")
    with pytest.raises(plintary.Error, match="not both"):
        plintary.create(items(1), tables={"items": "items.csv"}, output="out.dwf")
    with pytest.raises(TypeError):
        plintary.create(recorded="plan.txt")
    assert not (work / "out.dwf").exists() and temporary_is_empty(work)


def test_update_refuses_what_the_command_line_refuses(work):
    plintary.create(items(1), output="a.dwf")
    (work / "bad.csv").write_text("itemID,makeBuy,isTopLevel\nA,x\n,2\nB,3,4,5\n")
    with pytest.raises(plintary.Error, match="--table tree: not a kind of table"):
        plintary.update("a.dwf", "out.dwf", tables={"tree": "rows.csv"})
    with pytest.raises(plintary.Error) as rows:
        plintary.update("a.dwf", "out.dwf", tables={"items": "bad.csv"})
    assert rows.value.code == 0x80070057
    assert rows.value.message.startswith("bad.csv:4:")
    assert rows.value.detail.splitlines()[0].startswith("bad.csv:2:")
    with pytest.raises(plintary.Error, match="delimiter: expected one character"):
        plintary.update("a.dwf", "out.dwf", tables={"items": "bad.csv"}, delimiter="ab")
    with pytest.raises(plintary.Error) as foreign:
        plintary.update("absent.dwf", "out.dwf")
    assert foreign.value.code == 0x80040204
    with pytest.raises(TypeError):
        plintary.update("a.dwf", "out.dwf", attach="note.txt")
    with pytest.raises(TypeError):
        plintary.update("a.dwf", "out.dwf", tables=["items=bad.csv"])
    assert not (work / "out.dwf").exists() and temporary_is_empty(work)


def test_versions_are_the_ones_the_command_line_prints():
    figures = plintary.versions()
    assert figures["plintary"] == plintary.__version__
    assert cli("--version").splitlines() == [
        "plintary " + figures["plintary"],
        "package format: %s, DwfProductVersion %s" % (figures["package-format"],
                                                       figures["dwf-product-version"]),
        "type library: " + figures["type-library"]]


def test_options_are_checked(work):
    plintary.create(items(1), output="a.dwf")
    with pytest.raises(plintary.Error, match="of: expected one of"):
        plintary.table("a.dwf", "chairs")
    with pytest.raises(plintary.Error, match="--leaves applies only to --of flat") as misfit:
        plintary.table("a.dwf", "tree", leaves=True)
    assert misfit.value.code == 0x80070057
    with pytest.raises(plintary.Error, match="max-file: expected a size"):
        plintary.view("a.dwf", max_file="big")
    plintary.create(items(3), output="s.dwf")
    with pytest.raises(plintary.Error) as stopped:
        plintary.table("s.dwf", "tree", max_rows=1, output="tree.csv")
    assert stopped.value.code == 0x80040216 and "more than 1 rows" in stopped.value.detail
    assert not (work / "tree.csv").exists()
    with pytest.raises(plintary.Error, match="threads: expected a count"):
        plintary.read("a.dwf", threads=99)
    with pytest.raises(TypeError):
        plintary.read("a.dwf", tmpdir=3.5)
    with pytest.raises(TypeError):
        plintary.validate()
    with pytest.raises(TypeError):
        plintary.read("a.dwf", progress="not callable")


def test_progress_is_told_and_cancels_anywhere(work):
    (work / "large.bin").write_bytes(b"x" * (3 << 20))
    told = []
    plintary.create(items(2500), files=["large.bin"], output="made.dwf",
                    progress=lambda *call: told.append(call))
    assert told[0] == ("bytes", 0, 3 << 20)
    assert told[-1] == ("items", 2500, 2500)
    read = []
    plintary.read("made.dwf", progress=lambda *call: read.append(call))
    assert read[-1][:2] == ("items", 2500)

    for at in range(1, len(told) + 1):
        calls = []

        def cancel(*call):
            calls.append(call)
            return False if len(calls) == at else None
        with pytest.raises(plintary.Error) as cancelled:
            plintary.create(items(2500), files=["large.bin"], output="cancelled.dwf",
                            progress=cancel)
        assert cancelled.value.code == CANCELLED
        assert "cancelled" in cancelled.value.detail
        assert len(calls) == at
        assert not (work / "cancelled.dwf").exists()
        assert temporary_is_empty(work)

    class Stop(Exception):
        pass

    def stop(kind, done, total):
        if done:
            raise Stop()
    with pytest.raises(Stop):
        plintary.read("made.dwf", output="tree.json", progress=stop)
    with pytest.raises(Stop):
        plintary.table("made.dwf", "items", output=_Refusing(Stop))
    assert not (work / "tree.json").exists()
    assert temporary_is_empty(work)


class _Refusing:
    def __init__(self, error):
        self.error = error

    def write(self, data):
        raise self.error()


def test_runs_on_threads_of_their_own(work):
    plintary.create(items(1500, "A"), output="a.dwf")
    plintary.create(items(1500, "B"), output="b.dwf")
    expected = plintary.table("b.dwf", "bom")
    answers = []
    errors = []

    def run(number):
        folder = work / ("tmp%d" % number)
        folder.mkdir()
        try:
            answers.append(plintary.table("b.dwf", "bom", tmpdir=folder))
            assert plintary.diff("a.dwf", "b.dwf", tmpdir=folder)
            assert plintary.validate("a.dwf", tmpdir=folder) == []
        except Exception as error:  # noqa: B902 - reported by the test below
            errors.append(error)
    threads = [threading.Thread(target=run, args=(n,)) for n in range(8)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert errors == []
    assert answers == [expected] * 8


@pytest.mark.parametrize("enabled", [True, False])
def test_the_collector_is_as_the_program_left_it(work, enabled):
    import gc
    plintary.create(items(50), output="a.dwf")
    (gc.enable if enabled else gc.disable)()
    try:
        failures = []

        def run():
            try:
                for _ in range(20):
                    assert plintary.read("a.dwf")["items"]
            except Exception as error:  # noqa: B902 - reported below
                failures.append(error)
        threads = [threading.Thread(target=run) for _ in range(4)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        assert failures == []
        with pytest.raises(plintary.Error):
            plintary.read("missing.dwf")
        assert gc.isenabled() == enabled
    finally:
        gc.enable()


def _typed_members():
    """The generated interface's TypedDicts: name -> {member: annotation text}."""
    import ast
    folder = os.path.dirname(plintary.__file__)
    assert os.path.exists(os.path.join(folder, "py.typed"))
    with open(os.path.join(folder, "__init__.pyi")) as interface:
        tree = ast.parse(interface.read())
    return {node.name: {item.target.id: ast.unparse(item.annotation) for item in node.body
                        if isinstance(item, ast.AnnAssign)}
            for node in tree.body if isinstance(node, ast.ClassDef)}


def test_the_typed_interface_describes_the_tree_read_gives(work):
    """Every key of a full tree that read gives is a member of its TypedDict, and every
    call of the module is declared."""
    types = _typed_members()
    with open(os.path.join(os.environ["PLINTARY_SOURCE_DIR"], "examples", "assembly.json")) as f:
        data = json.load(f)
    made = plintary.create(data, output="a.dwf",
                           base_directory=os.path.join(os.environ["PLINTARY_SOURCE_DIR"],
                                                       "examples"))
    tree = plintary.read(made["package"])

    def check(value, name):
        members = types[name]
        for key, member in value.items():
            assert key in members, "%s has no %s" % (name, key)
            annotation = members[key].strip("'\"")
            if isinstance(member, list):
                child = annotation[len("List["):-1].strip("'\"")
                for element in member:
                    check(element, child)
            elif isinstance(member, dict):
                check(member, annotation)
            else:
                assert annotation == "str", "%s.%s is %s" % (name, key, annotation)
    check(tree, "PackageData")
    assert set(types["PackageData"]) >= {"documentID", "items", "attachments", "otherAttributes"}
    import ast
    with open(os.path.join(os.path.dirname(plintary.__file__), "__init__.pyi")) as interface:
        declared = {node.name for node in ast.parse(interface.read()).body
                    if isinstance(node, ast.FunctionDef)}
    assert declared >= set(plintary.__all__) - {"Error", "__version__"}


def test_the_typed_interface_declares_every_parameter_of_each_call():
    """Each call's overloads in the .pyi name exactly the parameters the module takes."""
    import ast
    import inspect
    with open(os.path.join(os.path.dirname(plintary.__file__), "__init__.pyi")) as interface:
        functions = [node for node in ast.parse(interface.read()).body
                     if isinstance(node, ast.FunctionDef)]
    for name in set(plintary.__all__) - {"Error", "__version__"}:
        taken = set(inspect.signature(getattr(plintary, name)).parameters)
        for node in (f for f in functions if f.name == name):
            named = {a.arg for a in node.args.args + node.args.kwonlyargs}
            assert named == taken, "%s: the .pyi names %s" % (name, sorted(named ^ taken))
