// The data objects' members, expanded from the interface table.
#include "automation/data_objects.h"

namespace DWFAutomation {

// ModelType::name is the attribute's index, and the one rule is passed both ways, to ReadValue on
// a get and to StoredValue on a put.
#define PLINTARY_DEFINE_PROP(Class, name, rule, b, result)                                         \
    HRESULT Class::get_##name(BSTR* result) {                                                      \
        return GetText(ModelType::name, PropertyRule::rule, result);                               \
    }                                                                                              \
    HRESULT Class::put_##name(BSTR value) {                                                        \
        return PutText(ModelType::name, PropertyRule::rule, value);                                \
    }
// The list name is pasted onto Add to pick the model's method. The lambda is generic because
// NewChild decides the type of the child reference from the interface.
#define PLINTARY_DEFINE_ADD(Class, name, Child, list, result)                                      \
    HRESULT Class::name(Child** result) {                                                          \
        return NewChild(                                                                           \
            result, [](ModelType& model, const auto& child) { return model.Add##list(child); });   \
    }
#define PLINTARY_DEFINE_SET(Class, name, Child, single, result)                                    \
    HRESULT Class::name(Child** result) {                                                          \
        return NewChild(                                                                           \
            result, [](ModelType& model, const auto& child) { return model.Set##single(child); }); \
    }
// An absent child is not a failure: Existing answers S_OK and leaves the result null.
#define PLINTARY_DEFINE_GET(Class, name, Child, single, result)                                    \
    HRESULT Class::name(Child** result) { return Existing(result, model_->Get##single()); }
// ExistingAt subtracts one before it calls the lambda. With three children, index 1 fetches model
// entry 0, while index 0 or 4 gives S_OK and a null result without calling it.
#define PLINTARY_DEFINE_GETAT(Class, name, Child, list, result)                                    \
    HRESULT Class::name(LONG index, Child** result) {                                              \
        return ExistingAt(index, result, model_->Get##list##Count(),                               \
                          [this](uint32_t i) { return model_->Get##list(i); });                    \
    }
#define PLINTARY_DEFINE_COUNT(Class, name, a, list, result)                                        \
    HRESULT Class::name(LONG* result) { return Count(result, model_->Get##list##Count()); }

// The class name travels in the slot that the declaring macros fill with an unused underscore,
// because an out-of-class definition needs it.
#define PLINTARY_DEFINE(Class, kind, dispid, name, a, b, result)                                   \
    PLINTARY_DEFINE_##kind(Class, name, a, b, result)

// Wrapper rows expand to nothing, so the member kinds used only by wrappers need no
// PLINTARY_DEFINE_ macro here.
#define PLINTARY_DEFINE_CLASS_WRAPPER(Class, Interface)
#define PLINTARY_DEFINE_CLASS_DATA(Class, Interface)                                               \
    PLINTARY_MEMBERS_##Interface(PLINTARY_DEFINE, Class)
// Pasting the kind chooses between the two macros above, since the preprocessor cannot test it
// with a condition inside an expansion.
#define PLINTARY_DEFINE_CLASS(kind, Class, Interface, ...)                                         \
    PLINTARY_DEFINE_CLASS_##kind(Class, Interface)
PLINTARY_CLASSES(PLINTARY_DEFINE_CLASS)

}  // namespace DWFAutomation
