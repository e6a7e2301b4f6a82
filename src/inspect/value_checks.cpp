/*
 * Walks an EDM tree with one visitor and reports doubtful values as findings. The first walk warns
 * about forbidden characters and values stored as "Other", hands attachments to the caller's check
 * and counts unique identifiers. When an identifier was counted more than once, the same visitor
 * walks again and reports the later holders, using the counts of the first walk. The two functions
 * at the end read what an attachment says about its file.
 */
#include "inspect/value_checks.h"

#include "automation/normalisation.h"
#include "automation/property_table.h"

#include <cstdio>
#include <string_view>
#include <unordered_map>

namespace DWFInspect {

using DWFAutomation::PropertyRule;
using DWFEDM::EDMAttachment;
using DWFEDM::EDMAttributeInfo;
using DWFEDM::EDMClassId;
using DWFEDM::EDMElement;

namespace {

constexpr char kOther[] = "Other";

// Compares texts, so a value written out but equal to the initial text also counts as not given.
bool IsInitial(const EDMElement& element, uint32_t attribute) {
    return element.Value(attribute) == element.Info().attributes[attribute].initialValue;
}

// Changes ASCII letters alone and does not depend on the locale; the bytes of multi-byte UTF-8
// characters pass through as they are.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// The first code point of the UTF-8 text that XML 1.0 does not allow in a document, as
// its number; -1 when there is none. (The tree's text is well-formed UTF-8, so there are
// no surrogates in it.)
long ForbiddenCharacter(std::string_view text) {
    // Going byte by byte is enough: in UTF-8 the bytes of a multi-byte character are all 0x80 or
    // above, so none is taken for a control character, and 0xEF occurs only as a first byte.
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') return byte;
        // U+FFFE and U+FFFF: EF BF BE, EF BF BF.
        if (byte == 0xEF && i + 2 < text.size() &&
            static_cast<unsigned char>(text[i + 1]) == 0xBF) {
            const auto last = static_cast<unsigned char>(text[i + 2]);
            // A last byte of BE gives 0xFFFE, and BF gives 0xFFFE + 1 = 0xFFFF.
            if (last == 0xBE || last == 0xBF) return 0xFFFE + (last - 0xBE);
        }
    }
    return -1;
}

// Pads to four hexadecimal digits: 1 becomes "U+0001" and 0xFFFE becomes "U+FFFE".
std::string CodePoint(long value) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04lX", value);
    return text;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string NameOf(const EDMAttributeInfo& attribute) {
    return std::string(attribute.xmlName, attribute.nameLength);
}

// The unique identifiers of one attribute of one class, counted, then placed.
struct UniqueIds {
    // The keys are views, not copies, so the text they point to must stay unchanged until the
    // second walk is over.
    std::unordered_map<std::string_view, uint32_t> counts;
    // Filled in the second walk, for identifiers counted at least twice: the path of the first
    // element that holds each.
    std::unordered_map<std::string_view, std::string> firstPlace;
};

// Carries the counts from one walk to the next, so both walks need the same visitor and an
// unchanged tree.
class ValueVisitor final : public TreeVisitor {
public:
    ValueVisitor(PathStyle style, ValueForm form, AttachmentCheck& attachments, Findings& findings)
        : style_(style), form_(form), attachments_(attachments), findings_(findings) {}

    // The second pass places only identifiers found more than once.
    bool placing = false;

    void Element(const Visit& visit) override {
        const EDMElement& element = visit.element;
        const DWFAutomation::PropertyTable& properties =
            DWFAutomation::PropertiesOf(element.ClassId());
        for (const DWFAutomation::PropertyEntry& property : properties) {
            if (IsInitial(element, property.attribute)) continue;
            // Comes before the test of placing because identifiers are handled in both walks:
            // counted in the first, placed in the second.
            if (property.rule == PropertyRule::UniqueId) {
                CountOrPlace(visit, property.attribute);
                continue;
            }
            // The remaining checks are complete after the first walk; running them again would
            // report each of their findings twice.
            if (placing) continue;
            CheckCharacters(visit, property.attribute);
            if (property.rule != PropertyRule::Plain)
                CheckChoice(visit, property.attribute, property.rule);
        }
        if (!placing && element.ClassId() == EDMClassId::EDMAttachment)
            attachments_.Check(static_cast<const EDMAttachment&>(element), visit.path, style_,
                               findings_);
    }

    // Tells CheckValues whether a second walk is worth making; without a repeat it would report
    // nothing.
    bool HasRepeats() const {
        for (const auto& ids : unique_)
            for (const auto& count : ids.second.counts)
                if (count.second > 1) return true;
        return false;
    }

private:
    std::string Place(const Visit& visit, uint32_t attribute) const {
        return AttributePath(visit.path, style_, visit.element.Info().attributes[attribute]);
    }

    void CheckCharacters(const Visit& visit, uint32_t attribute) {
        const long forbidden = ForbiddenCharacter(visit.element.Value(attribute));
        // One warning for a value at most, about its first forbidden character, however many
        // follow.
        if (forbidden < 0) return;
        findings_.Warning(Place(visit, attribute),
                          "holds " + CodePoint(forbidden) +
                              ", a character XML 1.0 does not allow, not even as a reference; "
                              "strict XML parsers refuse the document");
    }

    void CheckChoice(const Visit& visit, uint32_t attribute, PropertyRule rule) {
        const std::string_view value = visit.element.Value(attribute);
        // "Other" given on purpose is also stored as "Other", so it has to be let through before
        // the comparison below, which could not tell it from a mistyped value.
        if (value.empty() || EqualsIgnoringCase(value, kOther)) return;
        std::string scratch;
        // The rule itself is the judge: any result but "Other" means that it recognised the value.
        // scratch is storage lent to StoredValue for its result, so it has to outlive the
        // comparison.
        if (DWFAutomation::StoredValue(rule, value, scratch) != kOther) return;
        findings_.Warning(Place(visit, attribute),
                          Quoted(value) + " is none of the " +
                              NameOf(visit.element.Info().attributes[attribute]) +
                              " values; it is stored as \"Other\"");
    }

    void CountOrPlace(const Visit& visit, uint32_t attribute) {
        const std::string_view value = visit.element.Value(attribute);
        // Stored identifiers are compared, and quoted in the error, in the form ReadValue gives;
        // those of a JSON document are taken as they stand.
        const std::string_view id = form_ == ValueForm::Stored
                                        ? DWFAutomation::ReadValue(PropertyRule::UniqueId, value)
                                        : value;
        // Elements with an empty identifier do not count as repeats of one another.
        if (id.empty()) return;
        // The key is the address of the attribute's description, so equal identifiers under
        // different attributes or classes do not clash.
        UniqueIds& ids = unique_[&visit.element.Info().attributes[attribute]];
        if (!placing) {
            ++ids.counts[id];
            return;
        }
        const auto count = ids.counts.find(id);
        // Leaves out identifiers held once, so paths are kept for repeated ones alone.
        if (count == ids.counts.end() || count->second < 2) return;
        // emplace leaves an existing entry alone, and its flag tells the first holder from later
        // ones. If three elements hold "A", the first is recorded without a finding, and the
        // second and third each give an error that names the first.
        const auto first = ids.firstPlace.emplace(id, std::string());
        if (first.second) {
            first.first->second = visit.path;
            return;
        }
        findings_.Error(Place(visit, attribute),
                        NameOf(visit.element.Info().attributes[attribute]) + " " + Quoted(id) +
                            " is also that of " + first.first->second);
    }

    PathStyle style_;
    ValueForm form_;
    // Held by reference, like the findings: both must outlive the visitor.
    AttachmentCheck& attachments_;
    Findings& findings_;
    std::unordered_map<const EDMAttributeInfo*, UniqueIds> unique_;
};

}  // namespace

// An error names the first holder and stands at the later ones, "first" being the order in which
// WalkTree visits the elements. The second walk is skipped when no identifier is repeated.
void CheckValues(const DWFEDM::EDMPackageData& root, PathStyle style, ValueForm form,
                 AttachmentCheck& attachments, Findings& findings) {
    ValueVisitor visitor(style, form, attachments, findings);
    WalkTree(root, style, visitor);
    if (!visitor.HasRepeats()) return;
    visitor.placing = true;
    WalkTree(root, style, visitor);
}

// Accepts "true" and "yes" in any letter case, and "1". Any other text, an empty one included,
// means no.
bool SaysFileInPackage(const EDMAttachment& attachment) {
    const std::string_view says = attachment.Value(EDMAttachment::isFileInPackage);
    return EqualsIgnoringCase(says, "true") || EqualsIgnoringCase(says, "yes") || says == "1";
}

// Has three outcomes: no size given (false, given false, bytes untouched), a text that is no
// usable count (false, given true, bytes holding a partial result that must not be used), and a
// count (true).
bool GivenFileSize(const EDMAttachment& attachment, uint64_t& bytes, bool& given) {
    given = !IsInitial(attachment, EDMAttachment::fileSize) &&
            !attachment.Value(EDMAttachment::fileSize).empty();
    if (!given) return false;
    const std::string_view text = attachment.Value(EDMAttachment::fileSize);
    bytes = 0;
    for (const char c : text) {
        // The bound is tested before multiplying, so the next step cannot overflow: the largest
        // bytes let through is 1844674407370955160, which with a last digit of 9 makes
        // 18446744073709551609, still within 64 bits. Signs, spaces and decimal points are refused
        // as non-digits.
        if (c < '0' || c > '9' || bytes > (UINT64_MAX - 9) / 10) return false;
        bytes = bytes * 10 + static_cast<uint64_t>(c - '0');
    }
    return true;
}

}  // namespace DWFInspect
