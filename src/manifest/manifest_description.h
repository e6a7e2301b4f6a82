// The one description of the elements of manifest.xml. The model's classes (their element
// names, attribute fields, validity and writing) and the builders that read a manifest
// back are expanded from these tables.
//
// PLINTARY_MANIFEST_ELEMENTS(E) names each class's element:
//   E(Class, element name)
// AnyProperty names none: the property classes derived from it do.
//
// PLINTARY_MANIFEST_ATTRIBUTES_<Class>(A) lists the text attributes of a class in the order
// they are written, those of a derived class after its base's:
//   A(Field, XML name, need, binding, unset reading)
// need is Required when the attribute takes part in the element's validity, Optional when
// it does not; binding is Bound when the attribute takes the manifest's prefix with its
// element, Plain when it stays unqualified; unset reading is what the attribute reads as
// while it has not been set (nullptr: its current, empty value), and it is still not
// written. The classes whose objects are made from three attributes (Interface, Source,
// Resource) take them in their constructors in this order.
//
// PLINTARY_MANIFEST_DESCRIBED(D) lists the classes that have such a table: D(Class).
//
// Dependency and Dependencies carry one number, kSectionIndexAttribute, and nothing else;
// it takes the manifest's prefix.
#pragma once

#define PLINTARY_MANIFEST_ELEMENTS(E)                                                              \
    E(Manifest, "Manifest")                                                                        \
    E(Interfaces, "Interfaces")                                                                    \
    E(Interface, "Interface")                                                                      \
    E(Properties, "Properties")                                                                    \
    E(Property, "Property")                                                                        \
    E(SimpleProperty, "SimpleProperty")                                                            \
    E(Sections, "Sections")                                                                        \
    E(Section, "Section")                                                                          \
    E(Source, "Source")                                                                            \
    E(Toc, "Toc")                                                                                  \
    E(Resource, "Resource")                                                                        \
    E(Dependencies, "Dependencies")                                                                \
    E(Dependency, "Dependency")

#define PLINTARY_MANIFEST_DESCRIBED(D)                                                             \
    D(Manifest)                                                                                    \
    D(Interface)                                                                                   \
    D(AnyProperty)                                                                                 \
    D(SimpleProperty)                                                                              \
    D(Section)                                                                                     \
    D(Source)                                                                                      \
    D(Resource)

#define PLINTARY_MANIFEST_ATTRIBUTES_Manifest(A)                                                   \
    A(Version, "version", Required, Plain, nullptr)                                                \
    A(ObjectId, "objectId", Required, Plain, nullptr)

#define PLINTARY_MANIFEST_ATTRIBUTES_Interface(A)                                                  \
    A(ObjectId, "objectId", Required, Plain, nullptr)                                              \
    A(Name, "name", Required, Plain, nullptr)                                                      \
    A(Href, "href", Required, Plain, nullptr)

#define PLINTARY_MANIFEST_ATTRIBUTES_AnyProperty(A)                                                \
    A(Name, "name", Required, Plain, nullptr)                                                      \
    A(Category, "category", Optional, Plain, nullptr)

#define PLINTARY_MANIFEST_ATTRIBUTES_SimpleProperty(A)                                             \
    A(Type, "type", Optional, Plain, "string")                                                     \
    A(Units, "units", Optional, Plain, nullptr)                                                    \
    A(Value, "value", Required, Plain, nullptr)

#define PLINTARY_MANIFEST_ATTRIBUTES_Section(A)                                                    \
    A(Type, "type", Optional, Plain, nullptr)                                                      \
    A(Name, "name", Required, Plain, nullptr)                                                      \
    A(Title, "title", Optional, Plain, nullptr)

#define PLINTARY_MANIFEST_ATTRIBUTES_Source(A)                                                     \
    A(Provider, "provider", Optional, Plain, "")                                                   \
    A(Href, "href", Required, Bound, nullptr)                                                      \
    A(ObjectId, "objectId", Optional, Plain, nullptr)

#define PLINTARY_MANIFEST_ATTRIBUTES_Resource(A)                                                   \
    A(Role, "role", Optional, Bound, nullptr)                                                      \
    A(Mime, "mime", Optional, Bound, nullptr)                                                      \
    A(Href, "href", Required, Bound, nullptr)

namespace DWFManifest {

constexpr const char kSectionIndexAttribute[] = "sectionIndex";

}  // namespace DWFManifest
