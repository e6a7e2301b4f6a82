/*
 * Describes plintary's command line as read-only data: program texts, commands with their
 * arguments and options, global options, environment settings, exit statuses and examples. Each
 * table sits in a function that builds it on its first call and returns a reference to that one
 * object. A command is found by name with FindCommand; its FindLong and FindShort then resolve an
 * option, trying the command's own list before GlobalOptions. Synopsis and Name turn the same
 * records into display text, so an edit to a table changes both look-up and wording. Nothing here
 * parses arguments, reads the environment or applies a default that a help text mentions.
 */
#include "usage.h"

namespace PlintaryCli {

namespace {

// Fills the field before the help text in an option record, where a bare true would say little.
// Create's --attach, --attach-record and --table are marked with it, and it becomes the "..." in a
// synopsis.
constexpr bool kRepeatable = true;
// In this file the flag only picks the closing "]" over "]..." in Synopsis; neither FindLong nor
// FindShort looks at it, so finding an option a second time gives the same result as the first.
constexpr bool kOnce = false;

// Shared by read, extract, info and view. It is display text that Synopsis copies unchanged, and
// "|-" tells the user that standard input is accepted. Commands that take several packages or
// folders spell out their own argument name instead.
const char* const kPackageArgument = "PACKAGE|-";
// One wording for -j in validate, table and catalog, so an edit here changes the help of all
// three. The pointer is set at compile time, so it is ready even if Commands() is first called
// while another file's globals are being initialised.
const char* const kJobsHelp =
    "Read packages on N workers; default: one per core this process may run on.";
// Goes with -r in validate, table and catalog, each of which accepts a DIR. Keep the text true for
// all three, or give the one that differs its own string.
const char* const kRecursiveHelp = "Take the *.dwf files of a DIR's folders too, and theirs.";

}  // namespace

// A const at namespace scope is private to its source file unless an extern declaration comes
// before it. Other files can therefore link to this and the two constants below only through such
// a declaration, seen ahead of these definitions.
const char* const kProgramSummary = "write and read DWF 6 packages of engineering data";

// Each element is one paragraph. Adjacent literals are joined by the compiler, and only the comma
// after a group ends a paragraph: dropping one would silently merge two paragraphs and lower the
// count below. The pieces carry their own trailing space, since joining adds none between words.
const char* const kProgramDescription[] = {
    "plintary makes DWF 6 packages that carry engineering data (EDM): items, bills of material, "
    "approved-manufacturer lists, alternate identifiers, attachments and groups of other "
    "attributes, with the files they refer to stored in the package. It reads such packages back "
    "into the same JSON form, and copies out or describes the entries of any DWF 6 package.",
    "The EDM tree is JSON in UTF-8: one object per element, its attributes under their XML names "
    "as strings, its lists as arrays (see the bundled assembly.json). create reads it, read prints "
    "it; read's output is input for create, which makes the same tree of it again.",
    "A command that fails leaves nothing behind: no package, no temporary file, and an output file "
    "as it was. An interrupted command (SIGINT, SIGTERM, SIGHUP) removes what it made and ends by "
    "the same signal.",
};
// Computed here because the array's full type is known here. With 8-byte pointers the three
// paragraphs give 24 / 8 = 3, and a paragraph added above is counted without further change. The
// same division on a pointer to the array's first element would not give the number of paragraphs.
const size_t kProgramDescriptionCount = sizeof kProgramDescription / sizeof kProgramDescription[0];

// Gives the spelling a user would type, dashes included, and prefers the short form: create's
// output option becomes "-o", while its data option, which has no letter, becomes "--data".
// FindLong and FindShort take names without dashes, so this result can't be passed back to them as
// it is.
std::string OptionInfo::Name() const {
    // The braces matter: std::string{'-', 'o'} is the two characters "-o", whereas parentheses
    // would choose the constructor taking a count and a character, and give a run of 45 letters in
    // ASCII. A shortName of 0 marks an option without a letter. The long name is made a
    // std::string first so that + joins text.
    return shortName != 0 ? std::string{'-', shortName} : "--" + std::string(longName);
}

// Builds the one-line usage of a command: its name, then each of its own options in brackets, then
// its arguments, in table order. For extract this gives "extract [-o OUT|-] PACKAGE|- ENTRY". The
// program's name and the global options are not in the result, so a caller that wants them shown
// has to add them.
std::string CommandInfo::Synopsis() const {
    // A command with neither options nor arguments, such as version, leaves with just this name,
    // because both loops below then add nothing.
    std::string synopsis = name;
    // Options come out in the order they have in Commands(), so moving a record there also moves
    // it in the usage line.
    for (const OptionInfo& option : options) {
        // Every part brings its own leading space, so the result has no trailing blank whichever
        // part comes last. The bracket opened here is closed two statements further down, after
        // the value name if there is one.
        synopsis += " [" + option.Name();
        // A null valueName marks an option that takes no value, such as --strict, which shows as
        // "[--strict]". The test has to come first, since building a string from a null pointer is
        // undefined.
        if (option.valueName != nullptr) synopsis += std::string(" ") + option.valueName;
        // The dots stand outside the bracket, so the whole option may be repeated and not just its
        // value: "[--attach FILE]..." against "[--data EDM.json|-]".
        synopsis += option.repeatable ? "]..." : "]";
    }
    // Argument names are copied without added brackets, so an optional or repeated one carries
    // that in its own text: help's argument is stored as "[COMMAND]" and validate's as
    // "[PACKAGE|DIR|-...]".
    for (const ArgumentInfo& argument : arguments) synopsis += std::string(" ") + argument.name;
    // For help, whose option list is empty, the finished text is "help [COMMAND]".
    return synopsis;
}

// Looks up an option by its long name without the leading dashes, as "data" for --data. The match
// is exact and case-sensitive, so neither "verb" nor "Verbose" finds verbose. The result points
// into a table and is not the caller's to free; a hit among the command's own options lives only
// as long as that option list does.
const OptionInfo* CommandInfo::FindLong(const std::string& wanted) const {
    // The command's own options are tried first, so one that shared a long name with a global
    // option would hide it for this command. The comparison is of text, not of pointers, because
    // wanted is a std::string.
    for (const OptionInfo& option : options)
        if (wanted == option.longName) return &option;
    // Reached only when the command has no such option. For read, "verbose" passes extract,
    // omit-initial and compact without a match, then is found here as the second global option.
    for (const OptionInfo& option : GlobalOptions())
        if (wanted == option.longName) return &option;
    // Null means that neither this command nor the global list has the name, though another
    // command may: "extract" is an option of read, but asking create for it ends here. Callers
    // must test the result before using it.
    return nullptr;
}

// The same two-step search by letter, given without its dash. Options without a letter store 0 in
// shortName, so wanted must be a real character: 0 would match the first such option. Letters are
// case-sensitive, and 'V' does not find verbose.
const OptionInfo* CommandInfo::FindShort(char wanted) const {
    // The first match wins, so a letter must be unique within one command. Different commands may
    // share one: 'o' belongs to create, extract and view, each with its own value name and help
    // text.
    for (const OptionInfo& option : options)
        if (option.shortName == wanted) return &option;
    // The commands use the letters o, j and r, and the global options q, v and h, so at present
    // none hides another. A new command option that took one of the global letters would shadow it
    // for that command without any error.
    for (const OptionInfo& option : GlobalOptions())
        if (option.shortName == wanted) return &option;
    // For example, 'j' finds --jobs in validate, but for create it matches neither output's 'o'
    // nor a global letter and ends here.
    return nullptr;
}

// A command record holds, in order, the name, the summary, the arguments, the options, the
// paragraphs on what it does and those on what it prints; an empty {} keeps the place of a list
// with nothing in it, as for create's arguments. An option record holds the letter or 0, the long
// name, the value's name or null, its ValueKind, the repeat flag and the help. Arguments and
// options stand next to each other, so take care not to swap their lists.
const std::vector<CommandInfo>& Commands() {
    // ValueKind::None does not mean that an option takes no value: --format has it together with
    // the value name "csv|tsv", while --strict has it with a null value name. Test valueName to
    // tell them apart. Defaults and limits quoted in the texts, such as 5000000 rows or 16M, are
    // words only, so they must be changed here whenever the code that applies them changes. A
    // backslash meant for the reader is doubled: "\\e" shows as \e.
    static const std::vector<CommandInfo> commands = {
        {"create",
         "make a package from EDM data in JSON and files to store",
         {},
         {{0, "data", "EDM.json|-", ValueKind::File, kOnce,
           "Fill the EDM tree from this JSON document; - reads it from standard input. A relative "
           "\"file\" in it is taken from the document's folder (from the working folder for "
           "standard input or a pipe such as <(...))."},
          {0, "attach", "FILE", ValueKind::File, kRepeatable,
           "Store FILE in the package, without a record of it in the EDM tree."},
          {0, "attach-record", "FILE", ValueKind::File, kRepeatable,
           "Store FILE in the package and add a package-level attachment for it to the EDM tree, "
           "filled in as an attachment with a \"file\" is."},
          {'o', "output", "OUT.dwf|-", ValueKind::File, kOnce,
           "Put the package at OUT.dwf, whose folder must exist; a file there is replaced only by "
           "the complete package. - writes the package to standard output, and no result is "
           "printed. Without -o the package stays in the temporary folder (TMPDIR)."},
          {0, "strict", nullptr, ValueKind::None, kOnce,
           "Check the document of --data as validate --data does first, and refuse it with any "
           "finding, warnings included: the findings are printed on standard error, nothing is "
           "written, and the exit status is 2. The document must be a file."},
          {0, "table", "KIND=FILE", ValueKind::File, kRepeatable,
           "Fill the EDM tree from a table of KIND (items, bom, manufacturers, attachments, "
           "attributes, alternates or package), with the columns table --of KIND writes, instead of --data. A cell left "
           "empty (an unquoted empty CSV field, an empty TSV field) keeps the attribute's initial "
           "text; the empty text is a quoted \"\" in CSV and \\e in TSV. Every fault of every "
           "table is printed as FILE:LINE: COLUMN: problem, and nothing is written."},
          {0, "format", "csv|tsv", ValueKind::None, kOnce,
           "The format of the --table files; without it a .tsv file is TSV and any other CSV."},
          {0, "delimiter", "CHAR", ValueKind::None, kOnce,
           "The field delimiter of CSV tables: , (the default) or ; as spreadsheets of some "
           "locales save them."}},
         {"Makes a package: the EDM tree is filled from the JSON document of --data, the file of "
          "each attachment that names one with \"file\" is stored in the package, in document "
          "order, then the --attach and --attach-record files in the order given.",
          "An attachment with a file gets its entry in the package as universalResourceID, the "
          "file's name as fileName, its size in bytes as fileSize and \"Yes\" as isFileInPackage, "
          "each unless the document gives it. A document with a fault (its first, with its JSON "
          "path, as items[0].isTopLevel: expected a string) leaves no package."},
         {"A JSON object on standard output: {\"package\": PATH, \"files\": [{\"path\": SOURCE, "
          "\"entry\": ENTRY}, ...]}, the files in the order stored; nothing with -o -. With -v "
          "each stored file is also listed on standard error, as adding: SOURCE -> ENTRY (deflated "
          "63%)."}},
        {"read",
         "print the EDM tree of a package as JSON, and copy out its stored files",
         {{kPackageArgument, ValueKind::File}},
         {{0, "extract", "DIR", ValueKind::Directory, kOnce,
           "Copy the files the package stores into DIR under their own names; DIR is made if its "
           "parent folder exists. A name that is taken, by an earlier file or by one that was in "
           "DIR, gets the next free number, as notes (2).txt; nothing is written through a "
           "symbolic link or over a file, and a run that fails or is interrupted removes what it "
           "wrote."},
          {0, "omit-initial", nullptr, ValueKind::None, kOnce,
           "Leave out every attribute that still holds its initial text (such as \"FileSize\" for "
           "fileSize)."},
          {0, "compact", nullptr, ValueKind::None, kOnce, "Print the JSON on one line."}},
         {"Prints the EDM tree of a package made by plintary create or another client of its "
          "component, in the shape that create takes: every attribute (unless --omit-initial), "
          "every list. PACKAGE - reads the package from standard input, which may be a pipe."},
         {"The tree as one JSON object on standard output; with --extract it ends with "
          "\"extracted\": [{\"entry\": ENTRY, \"path\": PATH}, ...]. With -v each file copied is "
          "also listed on standard error, as extracting: ENTRY -> PATH."}},
        {"extract",
         "copy one entry of a package to a file or to standard output",
         {{kPackageArgument, ValueKind::File}, {"ENTRY", ValueKind::None}},
         {{'o', "output", "OUT|-", ValueKind::File, kOnce,
           "Write the entry's bytes to OUT, whose folder must exist; a file there is replaced only "
           "by the complete entry. - writes them to standard output even when that is a terminal."}},
         {"Copies the bytes of one entry of a package, of this component's or of another "
          "product's. Only that entry is read, so a package whose EDM document is broken still "
          "gives up its files. Entry names match without regard to the case of ASCII letters, with "
          "either separator (TavroEDM\\EDMdata.xml, tavroedm/edmdata.xml)."},
         {"The entry's bytes, on standard output unless -o is given; without -o they are not "
          "written to a terminal."}},
        {"info",
         "describe a package from its manifest",
         {{kPackageArgument, ValueKind::File}},
         {},
         {"Describes a package from its header and its manifest alone, so that it costs the same "
          "whatever the size of the EDM data, and works on packages of other products too."},
         {"A JSON object on standard output: {\"header\": \"(DWF V06.00)\", \"properties\": "
          "[{\"name\", \"value\", \"type\"}, ...], \"interfaces\": [{\"objectId\", \"name\", "
          "\"href\"}, ...], \"sections\": [{\"name\", \"type\", \"title\", \"source\", "
          "\"resources\": [{\"role\", \"mime\", \"href\"}, ...]}, ...]}; header is null for a file "
          "without one."}},
        {"validate",
         "report everything a receiver can trip over in a package, or in EDM data before create",
         {{"[PACKAGE|DIR|-...]", ValueKind::File}},
         {{0, "data", "EDM.json|-", ValueKind::File, kOnce,
           "Check this EDM JSON document instead of a package, as create would take it, and the "
           "files its attachments name; - reads it from standard input."},
          {0, "json", nullptr, ValueKind::None, kOnce, "Print the findings as a JSON list."},
          {'j', "jobs", "N", ValueKind::None, kOnce, kJobsHelp},
          {'r', "recursive", nullptr, ValueKind::None, kOnce, kRecursiveHelp}},
         {"Checks a package and reports every finding, not just the first: in the container (the "
          "header, every entry inflated with its size and CRC-32 checked, local headers against "
          "the directory, names given twice or leading out of a folder, overlapping entries), in "
          "the manifest (each resource names an entry, each entry is listed, each section's "
          "descriptor is there, the product properties that InitParser checks) and in the EDM "
          "document (strict XML 1.0, values that normalisation would store as Other, unique "
          "identifiers given twice, attachments whose file is in the package naming a stored entry "
          "of the fileSize they give, and the product structure: a bill-of-material line that "
          "names no item of the package or no item of its revisionID, a quantity that is no number "
          "or is negative, all warnings; a cycle, naming every item on it, and two items of one "
          "itemID and revisionID, errors). Give a PACKAGE or --data, one of them.",
          "Given several packages or a DIR (its *.dwf files; with -r its folders' too), each "
          "package is checked on the workers of -j and its findings printed in the order the "
          "packages were named.",
          "Exits 0 without errors (warnings allowed), 1 with errors, 2 for bad arguments."},
         {"One line per finding on standard output, error|warning LOCATION: message, where "
          "LOCATION is an entry name, the package's path, an XML path "
          "(PackageData/Items/Item[3]/@makeBuy) or a JSON path (items[2].makeBuy); with --json a "
          "list of {\"severity\", \"location\", \"message\"}. Of several packages, each line "
          "after PATH: , and with --json a list of {\"package\", \"findings\"}."}},
        {"diff",
         "compare two revisions, each a package or an EDM JSON document",
         {{"A", ValueKind::File}, {"B", ValueKind::File}},
         {{0, "json", nullptr, ValueKind::None, kOnce, "Print the changes as a JSON list."},
          {0, "flat", nullptr, ValueKind::None, kOnce,
           "Compare the consolidated totals instead: for each root (matched by itemID), how many "
           "of each item below it one of the root takes, as table --of flat gives them. One line "
           "per change, ~ C: 7 -> 9 per A, + D: 2 per A, - E: 1 per A, + root F or - root F for a "
           "root on one side only, ? for a total that is unknown; with --json one object per "
           "change with change, root, itemID, old and new (null when unknown)."}},
         {"Compares the EDM trees of A and B. Items are matched by itemID, bill-of-material lines "
          "by billOfMaterialItemID within their item, manufacturers by manufacturerPartID and "
          "manufacturedBy, alternate identifiers by number, attachments by fileName (their stored "
          "bytes by size and CRC-32), attribute groups by label and their attributes by name; "
          "equal keys pair in list order, and an element that only moved is no change. One of A "
          "and B can be - for standard input, and either can name a pipe.",
          "Exits 0 when the trees are equal, 1 when they differ, 2 on trouble, as diff(1) does."},
         {"One line per added (+), removed (-) or changed (~) element, as a change order reads: ~ "
          "item P-0000042: revisionID C -> D; billOfMaterial: + P-0000301 x2. With --json one "
          "object per change with its path, attribute, old and new value."}},
        {"table",
         "write one kind of element of a package as a table for spreadsheets",
         {{"PACKAGE|DIR|-...", ValueKind::File}},
         {{0, "of",
           "items|bom|manufacturers|attachments|attributes|alternates|package|tree|flat|where-used",
           ValueKind::None, kOnce,
           "The kind of element, one row each, or a view of the product structure (required)."},
          {0, "format", "csv|tsv", ValueKind::None, kOnce,
           "CSV per RFC 4180 (the default) or TSV."},
          {0, "root", "ITEM", ValueKind::None, kOnce,
           "tree and flat: start at this item instead of at every root. ITEM is an itemID, or "
           "ITEMID@REVISION where the package holds the itemID in several revisions."},
          {0, "depth", "N", ValueKind::None, kOnce,
           "tree: write no level deeper than N (0 writes the roots alone)."},
          {0, "max-rows", "N", ValueKind::None, kOnce,
           "tree: stop with an error past N rows (default 5000000); a structure's occurrences "
           "can grow exponentially with its depth."},
          {0, "leaves", nullptr, ValueKind::None, kOnce,
           "flat: list only the items that have no lines of their own."},
          {0, "item", "ITEM", ValueKind::None, kOnce,
           "where-used: the lines naming this item alone, instead of those naming every item."},
          {0, "roots", nullptr, ValueKind::None, kOnce,
           "where-used: add a last column, roots, with the roots each item ends up in."},
          {'j', "jobs", "N", ValueKind::None, kOnce, kJobsHelp},
          {'r', "recursive", nullptr, ValueKind::None, kOnce, kRecursiveHelp},
          {0, "initial", nullptr, ValueKind::None, kOnce,
           "Write the attributes that hold their initial text (such as GlobalAccuracy) as that "
           "text; without it their cells are left empty, which create --table reads back as the "
           "initial text."}},
         {"Writes a table of the package's (or an EDM JSON document's) elements of one kind as the "
          "tree is walked: a header row, the owner columns, then every attribute in the order of "
          "the JSON form. alternates are the alternate identifiers of items and manufacturers, "
          "package the package data's own attributes (one row). Every row but those of items and "
          "package names its owner: itemID, the owning item's (empty for the package data), "
          "itemRevisionID where itemIDs repeat, and for attachments, attributes and alternates "
          "owner, the path below the item to the element that owns the row, as line:ID, "
          "manufacturer:PARTID@MAKER or attachment:FILENAME joined by / (#N after the N-th of "
          "equal keys; %, /, # and @ in a key written %25, %2F, %23, %40); attributes add their "
          "group's groupLabel. An attribute that holds its initial text is an empty cell (unless "
          "--initial), the empty text a quoted \"\" in CSV and \\e in TSV, so that create "
          "--table reads every table of the element kinds back into the same tree.",
          "The product structure is the tree the bills of material make: a line of item P naming "
          "item C by billOfMaterialItemID (and by revisionID where the package holds C in several "
          "revisions) is an edge P -> C with the line's itemQuantity, an exact decimal. Its roots "
          "are the items whose isTopLevel says Yes, Y, True or 1 in any letter case, else the "
          "items that no line names. --of tree is the indented bill of material, one row per "
          "occurrence, with the columns level,path,itemID,revisionID,description,quantity,"
          "extendedQuantity (level 0 a root, path the itemIDs from the root joined by /, quantity "
          "per parent, extendedQuantity the product along the path). --of flat gives each item "
          "below a root once with its total, root,itemID,revisionID,description,totalQuantity. "
          "--of where-used gives one row per line naming an item, itemID,revisionID,parentID,"
          "parentRevisionID,quantity. In path and roots a / or % inside an itemID is written %2F "
          "and %25; a root is written ITEMID@REVISION where its itemID comes in several revisions. "
          "A quantity that is no number leaves the totals that depend on it empty.",
          "tree and flat stop with an error (exit status 1) when they meet a cycle, naming every "
          "item on it; an option that does not apply to the kind is an error of usage.",
          "Given several packages or a DIR (its *.dwf files; with -r its folders' too), they are "
          "read on the workers of -j into one table, in the order named, with a first column "
          "package and one header row; a package that cannot be read is reported on standard error "
          "(plintary: PATH: failed: MESSAGE), the others go on, and the exit status is 1."},
         {"The table on standard output, UTF-8: CSV with CRLF line ends, quoted where needed, or "
          "TSV with tab, line feed, carriage return and backslash escaped."}},
        {"catalog",
         "load many packages into a catalogue in SQLite or PostgreSQL, to ask across them",
         {{"DB", ValueKind::File}, {"PACKAGE|DIR...", ValueKind::File}},
         {{'j', "jobs", "N", ValueKind::None, kOnce, kJobsHelp},
          {'r', "recursive", nullptr, ValueKind::None, kOnce, kRecursiveHelp}},
         {"Loads the EDM trees of the packages into the catalogue DB: an SQLite file (made when "
          "missing) or a PostgreSQL connection string (postgresql://HOST/DATABASE, a password from "
          "PGPASSWORD or ~/.pgpass). A PACKAGE is taken as given, a DIR for its *.dwf files. "
          "Packages are keyed by the SHA-256 of their bytes, so the same bytes are catalogued once; "
          "a file whose path, size and modification time are unchanged is skipped unread, and a "
          "changed file replaces its rows. Each package's rows are committed together, so a run "
          "that is interrupted leaves no package half-loaded. A damaged package fails alone.",
          "Exits 0 when every package was catalogued or skipped, 1 when any failed or the "
          "catalogue did, 2 for bad arguments."},
         {"One line per package on standard output as it is done: PATH: ok, PATH: skipped, or "
          "PATH: failed: MESSAGE. The tables and example queries are described in the "
          "documentation (docs/catalog.md)."}},
        {"view",
         "write one self-contained HTML page of a package, to look at in a browser",
         {{kPackageArgument, ValueKind::File}},
         {{'o', "output", "PAGE.html|-", ValueKind::File, kOnce,
           "Write the page to PAGE.html, whose folder must exist; a file there is replaced only by "
           "the complete page. Without -o the page goes to standard output."},
          {0, "against", "OLDER", ValueKind::File, kOnce,
           "Show the changes from OLDER, an older revision (a package or an EDM JSON document): "
           "the items added, removed and changed and the totals changed, as diff and diff --flat "
           "give them, marked in the tree and the tables and listed on their own."},
          {0, "max-file", "SIZE", ValueKind::None, kOnce,
           "Embed each stored file of at most SIZE bytes (K, M and G multiply by 1024; default "
           "1M), to download from the page; a larger one is listed with the extract command that "
           "copies it out."},
          {0, "max-embedded", "SIZE", ValueKind::None, kOnce,
           "Embed no more than SIZE bytes of stored files in all (default 16M)."}},
         {"Writes one HTML file that needs nothing else and asks for nothing: the product tree "
          "(roots, expandable subassemblies, quantity per parent and extended quantity, the items "
          "in no tree apart), the tables of items, bill-of-material lines, manufacturers, "
          "alternate identifiers, attachments and attributes (sortable by column, filtered by the "
          "search box, copied out as TSV or downloaded as CSV), the selected item with all it "
          "holds and where it is used, the ePlot page's thumbnail, the header and the manifest's "
          "summary, the stored files and the findings of validate. Its policy admits only its own "
          "script and style, and data: and blob: images: it makes no request of any kind, and "
          "every text of the package shows as text.",
          "The data travels in blocks, deflated and base64-encoded, that the page decodes as it "
          "needs them, and rows are made as they scroll into view, so that a package of 100,000 "
          "items opens at once in the browser."},
         {"The HTML page, UTF-8, on standard output unless -o is given."}},
        {"version",
         "print the versions of the program, of the packages it writes and of its type library",
         {},
         {},
         {"Prints the version of plintary, then, labelled, the DwfProductVersion that every "
          "package it writes carries in its manifest, and the version of the component's type "
          "library, which automation clients see. The same as plintary --version."},
         {"Three lines on standard output."}},
        {"help",
         "print the help of a command, or this list",
         {{"[COMMAND]", ValueKind::Command}},
         {},
         {"Prints the help of the command: what it does, its options and what it prints. Without a "
          "command, the list of commands. The same as plintary COMMAND --help."},
         {"The help on standard output."}},
    };
    // Returned by reference, so callers share one table and the pointers that FindCommand,
    // FindLong and FindShort take into it stay valid until the program's static objects are
    // destroyed. A caller that copies the vector gets records with other addresses.
    return commands;
}

// Finds a command by its exact, case-sensitive name; abbreviations such as "cat" for catalog are
// not recognised. The pointer returned refers to the shared table, so it may be kept while the
// program runs and must not be deleted.
const CommandInfo* FindCommand(const std::string& name) {
    // A linear scan in table order: "view" is the ninth name compared, and an unknown name costs
    // eleven comparisons. The loop variable must stay a reference, because the address of a copy
    // would dangle after the return.
    for (const CommandInfo& command : Commands())
        if (name == command.name) return &command;
    // Null is the answer for any name not in the table, including an option spelling such as
    // "--version"; plain "version" does find a command. The caller has to handle null before
    // asking for options or a synopsis.
    return nullptr;
}

// Options that FindLong and FindShort accept for every command, after its own. They are kept out
// of the commands' lists, so Synopsis does not show them, and an entry added here becomes findable
// for all commands at once.
const std::vector<OptionInfo>& GlobalOptions() {
    // No entry has a value name, so none of these takes a value. The letter v belongs to verbose;
    // version has 0 in its place, and Name() therefore gives "--version" for it but "-q", "-v" and
    // "-h" for the others.
    static const std::vector<OptionInfo> options = {
        {'q', "quiet", nullptr, ValueKind::None, kOnce,
         "Show no progress: only errors go to standard error."},
        {'v', "verbose", nullptr, ValueKind::None, kOnce,
         "List each file stored or extracted on standard error, one line each."},
        {'h', "help", nullptr, ValueKind::None, kOnce,
         "Print the help (of the command, after one) and exit."},
        {0, "version", nullptr, ValueKind::None, kOnce, "Print the versions and exit."},
    };
    // FindLong and FindShort return addresses inside this vector, which is why it has to be a
    // static object: a vector returned by value would be gone before their caller could use the
    // pointer.
    return options;
}

// Pairs of an environment variable's name and its explanation, for display. No variable is read
// here, so adding an entry documents a setting without making it work, and renaming one here does
// not rename it where it is read.
const std::vector<SettingInfo>& Settings() {
    // Limits are written out inside the sentences and must be kept in step by hand with the code
    // that applies them. Where a number appears in two forms, change both: 16777216 bytes is 16 x
    // 1024 x 1024, the 16 MiB in brackets after it.
    static const std::vector<SettingInfo> settings = {
        {"TMPDIR",
         "The folder in which each run makes a folder of its own for its temporary files (the "
         "package being written, a package read from standard input, the reader's copies); default "
         "/tmp. A package made without -o is left here."},
        {"PLINTARY_PROGRESS_MIN",
         "BYTES[,ITEMS]: the least work that shows progress on a terminal, in bytes to store or "
         "extract and in EDM items to write or read; default 16777216,10000 (16 MiB, 10,000 "
         "items). One number sets both; 0 shows progress for any work."},
        {"PLINTARY_THREADS",
         "N: the threads the component may use, at most 32. With 1 or more, entries of more than 1 "
         "MiB are deflated in 1 MiB blocks on N workers, the same bytes for any N; with 2 or more, "
         "XML documents of more than 1 MiB are also inflated ahead of their parsing. 0 keeps all "
         "work on the calling thread, every entry one deflate stream. Unset, plintary uses every "
         "hardware thread, at most 16."},
        {"PLINTARY_REGISTRY",
         "The registry file that registration writes and ProgID look-ups read; default "
         "$XDG_CONFIG_HOME/plintary/registry."},
        {"PLINTARY_MAX_XML_SIZE",
         "The longest XML document that is inflated and parsed, in bytes or with K, M, G or T; 0 "
         "for no limit; default 16G. A longer one fails with Invalid_XML_Content_Error."},
        {"PLINTARY_MAX_XML_DEPTH",
         "The most elements an XML document may nest, as a size; 0 for no limit; default 4096. A "
         "deeper one fails with Invalid_XML_Content_Error."},
        {"PLINTARY_MAX_XML_VALUE",
         "The longest attribute value of the manifest and the section descriptors, and the longest "
         "text, CDATA section or tag of any XML document, in bytes or with K, M, G or T; 0 for no "
         "limit; default 64M. A longer one fails with Invalid_XML_Content_Error; the values of the "
         "EDM document are kept whatever their length."},
        {"PLINTARY_DEBUG", "1 prints the package reader's diagnostic messages on standard error."},
    };
    // The entries keep the order written above, with the three PLINTARY_MAX_XML limits side by
    // side. The vector is const, so a caller that wants another order has to sort a copy.
    return settings;
}

// Explains the exit statuses for the reader; nothing here sets one. The descriptions of validate,
// diff, table and catalog in Commands() state their own use of 0, 1 and 2, so a change of meaning
// has to be made in both places.
const std::vector<ExitStatusInfo>& ExitStatuses() {
    // The status is text and not a number because the last entry stands for a range. On Linux
    // SIGINT is signal 2 and SIGTERM 15, which gives 128 + 2 = 130 and 128 + 15 = 143; SIGHUP,
    // signal 1, would give 129 by the same rule.
    static const std::vector<ExitStatusInfo> statuses = {
        {"0", "Success."},
        {"1",
         "A failure while working: one line on standard error, plintary: MESSAGE (0xHHHHHHHH): "
         "DETAIL for the component's failures (the detail names the file or entry and the reason, "
         "where known), plintary: cannot write OUT: REASON and the like for the program's own. "
         "validate exits 1 for a package with errors, diff for trees that differ."},
        {"2",
         "Bad arguments, or an input that is no EDM data: one line on standard error naming what "
         "is wrong."},
        {"128+N",
         "Ended by signal N (130 for SIGINT, 143 for SIGTERM), after removing what the run made."},
    };
    // Code that needs a status as a number can't get it by converting these strings: "128+N" is a
    // formula, and reading its leading digits would give 128, which stands for no signal.
    return statuses;
}

// Pairs of an introducing sentence and a full shell command. The commands are plain strings that
// nothing checks against Commands(), so renaming a command or an option there means correcting the
// examples here by hand.
const std::vector<ExampleInfo>& Examples() {
    // The first sentence covers two commands, the create that writes assembly.dwf and the read
    // that takes it, so those entries must stay together in this order. The third shows a global
    // option, -v, placed before the command's name. In the last one "\\" yields a single
    // backslash, and the single quotes stop the shell from removing it from the entry name.
    static const std::vector<ExampleInfo> examples = {
        {"Make a package from EDM data and the files it names, then read it back:",
         "plintary create --data assembly.json -o assembly.dwf"},
        {"", "plintary read --omit-initial assembly.dwf"},
        {"Copy the stored files into a new folder, listing each:",
         "plintary -v read --extract files assembly.dwf"},
        {"Make a package from a pipe and send it on without a file:",
         "generate-edm | plintary create --data - -o - | plintary read --compact -"},
        {"One entry to a file:",
         "plintary extract assembly.dwf 'TavroEDM\\EDMdata.xml' -o edm.xml"},
    };
    // The later examples use the assembly.dwf that the first one makes, apart from the pipe, which
    // stores no file, so the list reads best from top to bottom and a new example should respect
    // that.
    return examples;
}

}  // namespace PlintaryCli
