/*
 * Checks the generated IDL text in two ways. Some tests compare exact passages, which fixes the
 * wording, the parameter attributes and the irregular members that clients depend on. Others
 * compare the text with a table expanded from the same macros that list the component's classes
 * and members. Two small helpers cut an interface's body, or a single member's line, out of the
 * text and return an empty string when it is not there.
 */
#include "automation/type_library_idl.h"

#include "automation/interface_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using DWFAutomation::TypeLibraryIdl;

namespace {

// One class of the component with its interface; dispids holds the members' numbers in the order
// in which the macros list them.
struct TableInterface {
    const char* className;
    const char* interfaceName;
    const char* clsid;
    std::vector<int> dispids;
};

// Reduces a member to its DISPID and a comma, so that a member list expands to the contents of a
// braced initialiser, such as 1, 2, with a trailing comma that C++ allows.
#define TEST_DISPID(X, kind, dispid, ...) dispid,
// Called once per class by PLINTARY_CLASSES. Pasting the interface's name onto PLINTARY_MEMBERS_
// selects that interface's own member list, so a class added to the macros enters the table
// without a change here.
#define TEST_INTERFACE(kind, Class, Interface, Model, clsid, ...)                                  \
    {#Class, #Interface, clsid, {PLINTARY_MEMBERS_##Interface(TEST_DISPID, _)}},
const std::vector<TableInterface> kTable = {PLINTARY_CLASSES(TEST_INTERFACE)};
#undef TEST_INTERFACE
#undef TEST_DISPID

// The body of an interface's definition, between its braces.
std::string InterfaceBody(const std::string& idl, const std::string& name) {
    // The base and the opening brace tell the definition apart from a forward declaration, which
    // ends in a semicolon after the name.
    const std::string head = "interface " + name + " : IDispatch\n{\n";
    const size_t begin = idl.find(head);
    if (begin == std::string::npos) return "";
    const size_t end = idl.find("\n};\n", begin);
    if (end == std::string::npos) return "";
    // end is the newline of the last member line, and the + 1 keeps it. With begin 10, a head of
    // 30 characters and end 46, the body starts at 40 and has 46 + 1 - 10 - 30 = 7 characters.
    return idl.substr(begin + head.size(), end + 1 - begin - head.size());
}

// The line of the IDL that declares member name of the interface.
std::string MemberLine(const std::string& idl, const std::string& interfaceName,
                       const std::string& name) {
    const std::string body = InterfaceBody(idl, interfaceName);
    // The opening parenthesis makes the name match whole: a search for GetEDMItem does not stop at
    // GetEDMItemCount. For a property with both accessors this finds whichever is declared first.
    const size_t at = body.find("HRESULT " + name + "(");
    if (at == std::string::npos) return "";
    const size_t begin = body.rfind('\n', at) + 1;  // npos + 1 is 0: the first line
    return body.substr(begin, body.find('\n', at) - begin);
}

}  // namespace

// Covers a complete definition, from the attributes to the closing brace, so that spacing and
// order are fixed as well. Each property appears twice under one id, for reading and for writing.
TEST(TypeLibraryIdl, SmallInterfaceExactly) {
    const std::string expected =
        "[\n"
        "    object,\n"
        "    uuid(1D4851EC-ED1B-4414-8B8F-3B5AFB7EBDDE),\n"
        "    dual,\n"
        "    nonextensible,\n"
        "    oleautomation,\n"
        "    helpstring(\"IEDMAlternateIdentifier Interface\"),\n"
        "    pointer_default(unique)\n"
        "]\n"
        "interface IEDMAlternateIdentifier : IDispatch\n"
        "{\n"
        "    [propget, id(1), helpstring(\"property alternateIdentifierNumber\")] "
        "HRESULT alternateIdentifierNumber([out, retval] BSTR* pVal);\n"
        "    [propput, id(1), helpstring(\"property alternateIdentifierNumber\")] "
        "HRESULT alternateIdentifierNumber([in] BSTR newVal);\n"
        "    [propget, id(2), helpstring(\"property description\")] "
        "HRESULT description([out, retval] BSTR* pVal);\n"
        "    [propput, id(2), helpstring(\"property description\")] "
        "HRESULT description([in] BSTR newVal);\n"
        "};\n";
    EXPECT_NE(TypeLibraryIdl().find(expected), std::string::npos) << TypeLibraryIdl();
}

// The last output parameter is marked retval, while an earlier one such as tempDwfFilePathName is
// only out. FinishParser shows the form without parameters.
TEST(TypeLibraryIdl, WrapperAndMethodSignatures) {
    const std::string idl = TypeLibraryIdl();
    EXPECT_EQ(MemberLine(idl, "IGorvexWrapper", "InitCreator"),
              "    [id(1), helpstring(\"method InitCreator\")] HRESULT InitCreator("
              "[out] BSTR* tempDwfFilePathName, [out, retval] IEDMPackageData** packageData);");
    EXPECT_EQ(MemberLine(idl, "IGorvexWrapper", "AddEPlotPage"),
              "    [id(2), helpstring(\"method AddEPlotPage\")] HRESULT AddEPlotPage("
              "[in] BSTR resFilePathName, [out, retval] BSTR* uniqueResID);");
    EXPECT_EQ(MemberLine(idl, "IGorvexWrapper", "FinishParser"),
              "    [id(5), helpstring(\"method FinishParser\")] HRESULT FinishParser();");
    EXPECT_EQ(MemberLine(idl, "IEDMItems", "GetEDMItem"),
              "    [id(3), helpstring(\"method GetEDMItem\")] HRESULT GetEDMItem("
              "[in] LONG index, [out, retval] IEDMItem** item);");
    EXPECT_EQ(MemberLine(idl, "IEDMItems", "GetEDMItemCount"),
              "    [id(2), helpstring(\"method GetEDMItemCount\")] HRESULT GetEDMItemCount("
              "[out, retval] LONG* itemCount);");
}

// Two members break the usual pattern and must stay that way: a SetEDMAttachments whose help text
// says Add, and a GetEDMAlternateIdentifiers whose parameter carries no direction attributes.
TEST(TypeLibraryIdl, IrregularitiesAsClientsKnowThem) {
    const std::string idl = TypeLibraryIdl();
    EXPECT_EQ(MemberLine(idl, "IEDMBillOfMaterialItem", "SetEDMAttachments"),
              "    [id(2), helpstring(\"method AddEDMAttachments\")] HRESULT SetEDMAttachments("
              "[out, retval] IEDMAttachments** attachments);");
    EXPECT_EQ(MemberLine(idl, "IEDMApprovedManufacturerListItem", "GetEDMAlternateIdentifiers"),
              "    [id(13), helpstring(\"method GetEDMAlternateIdentifiers\")] HRESULT "
              "GetEDMAlternateIdentifiers(IEDMAlternateIdentifiers** alternateIdentifiers);");
    // Elsewhere the same members are regular.
    EXPECT_EQ(MemberLine(idl, "IEDMItem", "SetEDMAttachments"),
              "    [id(20), helpstring(\"method SetEDMAttachments\")] HRESULT SetEDMAttachments("
              "[out, retval] IEDMAttachments** attachmentsRef);");
    EXPECT_EQ(MemberLine(idl, "IEDMItem", "GetEDMAlternateIdentifiers"),
              "    [id(26), helpstring(\"method GetEDMAlternateIdentifiers\")] HRESULT "
              "GetEDMAlternateIdentifiers([out, retval] IEDMAlternateIdentifiers** "
              "alternateIdentifiers);");
}

TEST(TypeLibraryIdl, LibraryWithEveryClass) {
    const std::string idl = TypeLibraryIdl();
    // Both searches must end at the same place, so the first "import" in the text is the start of
    // this pair of lines.
    EXPECT_EQ(idl.find("import \"oaidl.idl\";\nimport \"ocidl.idl\";\n"), idl.find("import"));
    const size_t library = idl.find(
        "[\n"
        "    uuid(939610CD-83DC-444C-AF4B-25EBBB4819E5),\n"
        "    version(0.2),\n"
        "    helpstring(\"Plintary 0.2 Type Library\")\n"
        "]\n"
        "library PlintaryLib\n"
        "{\n"
        "    importlib(\"stdole2.tlb\");\n");
    // Fatal, because the position is used as a lower bound in the loop below.
    ASSERT_NE(library, std::string::npos);
    // Forward declarations carry no base, so the first " : IDispatch" belongs to the first full
    // definition. A declaration that is absent gives npos, the largest size_t, and fails the
    // comparison with this position.
    const size_t firstDefinition = idl.find(" : IDispatch\n");
    for (const TableInterface& entry : kTable) {
        // The table writes the identifier in braces and the IDL does not; 36 characters from
        // position 1 leave out both.
        const std::string clsid = std::string(entry.clsid).substr(1, 36);
        const std::string coclass =
            std::string("    [\n") + "        uuid(" + clsid + "),\n" + "        helpstring(\"" +
            entry.className + " Class\")\n" + "    ]\n" + "    coclass " + entry.className + "\n" +
            "    {\n" + "        [default] interface " + entry.interfaceName + ";\n" + "    };\n";
        EXPECT_GT(idl.find(coclass), library) << entry.className;
        // Declared before any interface is defined, so every parameter type is known.
        EXPECT_LT(idl.find(std::string("\ninterface ") + entry.interfaceName + ";\n"),
                  firstDefinition)
            << entry.interfaceName;
    }
}

// Follows the nesting depth of each kind of bracket separately through the whole text.
TEST(TypeLibraryIdl, BalancedBrackets) {
    const std::string idl = TypeLibraryIdl();
    int braces = 0, parentheses = 0, squares = 0;
    bool quoted = false;
    for (char c : idl) {
        // Brackets inside help texts do not count. Each quote simply switches the state, so a
        // quote escaped by a backslash would be taken for the end of the string.
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        braces += (c == '{') - (c == '}');
        parentheses += (c == '(') - (c == ')');
        squares += (c == '[') - (c == ']');
        // Checked after each character, because a bracket closed before it is opened, as in ")(",
        // would still add up to 0 at the end.
        ASSERT_GE(braces, 0);
        ASSERT_GE(parentheses, 0);
        ASSERT_GE(squares, 0);
    }
    EXPECT_FALSE(quoted);
    EXPECT_EQ(braces, 0);
    EXPECT_EQ(parentheses, 0);
    EXPECT_EQ(squares, 0);
}

// Compares the ids in the text with the macros' table, interface by interface.
TEST(TypeLibraryIdl, MembersInDispidOrder) {
    const std::string idl = TypeLibraryIdl();
    for (const TableInterface& entry : kTable) {
        // Only the body is searched: the attributes ahead of the interface contain "uuid(", which
        // would match "id(" as well.
        const std::string body = InterfaceBody(idl, entry.interfaceName);
        ASSERT_FALSE(body.empty()) << entry.interfaceName;
        std::vector<int> ids;
        // The 3 is the length of "id(", used both to reach the number and to move past the match;
        // atoi stops at the closing parenthesis. For IEDMAlternateIdentifier the ids 1, 1, 2, 2
        // become 1, 2.
        for (size_t at = body.find("id("); at != std::string::npos; at = body.find("id(", at + 3)) {
            const int id = std::atoi(body.c_str() + at + 3);
            // A property's read and write share their DISPID and follow each other.
            if (ids.empty() || ids.back() != id) ids.push_back(id);
        }
        EXPECT_EQ(ids, entry.dispids) << entry.interfaceName;
        // Agreement with the table does not show that the table itself is in order. Strictly
        // rising numbers also rule out a DISPID used by two members.
        for (size_t i = 1; i < ids.size(); ++i)
            EXPECT_LT(ids[i - 1], ids[i]) << entry.interfaceName;
    }
}
