"""The generated JSON Schema of the EDM documents against the command line that reads and
writes them: the examples and the documents `read` prints conform, a document that uses
every key the schema knows is one that `create` accepts, and the faults the schema refuses
are faults `create` refuses too. Run by ctest with PLINTARY_CLI, PLINTARY_EDM_SCHEMA and
PLINTARY_SOURCE_DIR."""
import glob
import json
import os
import subprocess

import jsonschema
import pytest

CLI = os.environ["PLINTARY_CLI"]
EXAMPLES = os.path.join(os.environ["PLINTARY_SOURCE_DIR"], "examples")
with open(os.environ["PLINTARY_EDM_SCHEMA"]) as schema_file:
    SCHEMA = json.load(schema_file)
VALIDATOR = jsonschema.Draft202012Validator(SCHEMA)


@pytest.fixture
def work(tmp_path, monkeypatch):
    (tmp_path / "tmp").mkdir()
    monkeypatch.chdir(tmp_path)
    monkeypatch.setenv("TMPDIR", str(tmp_path / "tmp"))
    monkeypatch.setenv("PLINTARY_REGISTRY", str(tmp_path / "registry"))
    return tmp_path


def cli(*arguments):
    return subprocess.run([CLI, *arguments], capture_output=True, text=True)


def create(work, document):
    (work / "data.json").write_text(json.dumps(document))
    return cli("create", "--data", str(work / "data.json"), "-o", str(work / "out.dwf"))


def every_key(definition, stored_file):
    """An object of the definition with every property the schema gives it, one element in
    each array."""
    element = {}
    for key, value in SCHEMA["$defs"][definition]["properties"].items():
        if value["type"] == "array":
            element[key] = [every_key(value["items"]["$ref"].rsplit("/", 1)[1], stored_file)]
        elif key == "file":
            element[key] = stored_file
        else:
            element[key] = key + " value"
    return element


def test_the_schema_is_a_valid_schema():
    jsonschema.Draft202012Validator.check_schema(SCHEMA)


def test_the_examples_and_what_read_prints_conform(work):
    examples = [path for path in glob.glob(os.path.join(EXAMPLES, "*.json"))]
    assert examples
    for path in examples:
        with open(path) as document:
            VALIDATOR.validate(json.load(document))
        made = cli("create", "--data", path, "-o", str(work / "example.dwf"))
        assert made.returncode == 0, made.stderr
        for options in ([], ["--omit-initial"]):
            printed = cli("read", *options, str(work / "example.dwf"))
            assert printed.returncode == 0, printed.stderr
            VALIDATOR.validate(json.loads(printed.stdout))


def test_every_key_of_the_schema_is_one_create_accepts(work):
    (work / "stored.txt").write_text("stored")
    document = every_key("PackageData", str(work / "stored.txt"))
    VALIDATOR.validate(document)
    made = create(work, document)
    assert made.returncode == 0, made.stderr
    printed = cli("read", str(work / "out.dwf"))
    VALIDATOR.validate(json.loads(printed.stdout))


@pytest.mark.parametrize("document", [
    {"items": [{"itemId": "A-1"}]},                       # a key misspelt
    {"items": [{"itemID": 7}]},                           # a number for a text
    {"items": {"itemID": "A-1"}},                         # an object for a list
    {"attachments": [{"fileName": "a", "extra": "b"}]},   # a key of no attachment
    {"items": [{"attachments": [{"file": ["a"]}]}]},      # a file that is no path
    {"otherAttributes": [{"attributes": [{"name": None}]}]},
    [],                                                   # no object at the top
])
def test_what_the_schema_refuses_create_refuses(work, document):
    assert not VALIDATOR.is_valid(document)
    made = create(work, document)
    assert made.returncode == 2, (made.returncode, made.stderr)
    assert not (work / "out.dwf").exists()
