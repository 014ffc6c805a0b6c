/*
 * Implements the run-time side of published properties: enumeration and set name tables and their
 * text forms, the non-template parts of the property-list builder, and reading, writing and
 * copying properties by name. GetPropValue and SetPropValue find a property through the object's
 * class list, then use the TEnumType helpers to translate enumeration and set values between raw
 * integers and names, so callers can use either form. Every failure surfaces as EPropertyError,
 * including conversion errors raised inside a setter. CopyPropertiesByName drives both functions
 * property by property while watching both objects' alive slots, because any write can fire
 * handlers that free them.
 */
#include "framework/core/TypInfo.h"

#include <algorithm>

#include "framework/core/AliveScope.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Persistent.h"

namespace {

// Only ASCII a-z is folded to upper case, so GetEnumValue accepts "FSBOLD" or "fsbold" for
// "fsBold"; any other byte must match exactly.
bool SameAsciiText(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

// Strips only spaces and tabs, the blanks allowed around set brackets and around each element.
std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

[[noreturn]] void RaiseUnknownProperty(std::string_view name) {
    throw EPropertyError("Unknown property: '" + std::string(name) + "'");
}

const char* const kBooleanNames[] = {"False", "True"};
const char* const kPixelFormatNames[] = {"pfDevice", "pf1bit",  "pf4bit",  "pf8bit",  "pf15bit",
                                         "pf16bit",  "pf24bit", "pf32bit", "pfCustom"};
const char* const kAlignNames[] = {"alNone",  "alTop",    "alBottom", "alLeft",
                                   "alRight", "alClient", "alCustom"};
const char* const kFontStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
const char* const kShiftStateNames[] = {"ssShift", "ssAlt",    "ssCtrl",  "ssLeft",
                                        "ssRight", "ssMiddle", "ssDouble"};

// Holds the bits of the first Count elements: a Count of 4 gives 0b1111 (15). A count of 64 or
// more yields every bit, because shifting a 64-bit one by 64 is undefined.
std::uint64_t SetMask(const TEnumType& elements) {
    return elements.Count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << elements.Count) - 1;
}

}  // namespace

const TEnumType kBooleanType{kBooleanNames};
const TEnumType kPixelFormatType{kPixelFormatNames};
const TEnumType kAlignType{kAlignNames};
const TEnumType kFontStyleType{kFontStyleNames};
const TEnumType kShiftStateType{kShiftStateNames};

std::string GetEnumName(const TEnumType& type, int value) {
    if (value < 0 || value >= type.Count)
        return {};
    return type.Names[value];
}

int GetEnumValue(const TEnumType& type, std::string_view name) {
    for (int i = 0; i < type.Count; ++i) {
        if (SameAsciiText(type.Names[i], name))
            return i;
    }
    return -1;
}

// Visits at most the first 64 elements, lowest bit first. Bits 0b101 over kFontStyleType give
// "fsBold,fsUnderline"; zero gives an empty string, and bits past Count are dropped.
std::string SetToString(const TEnumType& elements, std::uint64_t bits) {
    std::string text;
    for (int i = 0; i < elements.Count && i < 64; ++i) {
        if ((bits >> i) & 1) {
            if (!text.empty())
                text += ',';
            text += elements.Names[i];
        }
    }
    return text;
}

// Brackets are optional but must come as a pair, and the text inside them and around each comma is
// trimmed. "[fsBold, fsItalic]" over kFontStyleType sets bits 0 and 1, giving 3; "" and "[]" give
// 0.
std::uint64_t StringToSet(const TEnumType& elements, std::string_view text) {
    text = TrimBlanks(text);
    if (!text.empty() && text.front() == '[') {
        if (text.back() != ']')
            throw EPropertyError("Invalid property value: '" + std::string(text) + "'");
        text = TrimBlanks(text.substr(1, text.size() - 2));
    }
    std::uint64_t bits = 0;
    while (!text.empty()) {
        std::size_t comma = text.find(',');
        std::string_view name = TrimBlanks(text.substr(0, comma));
        int value = GetEnumValue(elements, name);
        // An element that matches no name raises, and so does one whose index is 64 or more, since
        // no bit can hold it.
        if (value < 0 || value >= 64)
            throw EPropertyError("Invalid property element: '" + std::string(name) + "'");
        bits |= std::uint64_t{1} << value;
        // The last element has no comma after it. A trailing comma, as in "a,", leaves text empty
        // and ends the loop without error.
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return bits;
}

// --- TPropList ----------------------------------------------------------------

const TPropInfo* TPropList::Find(std::string_view name) const noexcept {
    // A linear scan with an exact, case-sensitive comparison, unlike the case-folding
    // GetEnumValue.
    for (const TPropInfo& prop : props_) {
        if (prop.Name == name)
            return &prop;
    }
    return nullptr;
}

// A redeclared name overwrites the inherited entry where it stands, so Count is unchanged and the
// ancestors' order is kept. last_ marks whichever slot was written, so a following Default or
// Stored modifies that property.
TPropList& TPropList::Add(TPropInfo prop) {
    auto same = std::find_if(props_.begin(), props_.end(),
                             [&](const TPropInfo& p) { return p.Name == prop.Name; });
    if (same != props_.end()) {
        *same = std::move(prop);
        last_ = static_cast<std::size_t>(same - props_.begin());
    } else {
        props_.push_back(std::move(prop));
        last_ = props_.size() - 1;
    }
    return *this;
}

TPropInfo& TPropList::Last() {
    // Without this check, a modifier called before any Add would index an empty vector.
    if (props_.empty())
        throw EPropertyError("No property to modify");
    return props_[last_];
}

TPropList& TPropList::Default(std::int64_t value) {
    Last().Default = value;
    return *this;
}

TPropList& TPropList::NoDefault() {
    Last().Default.reset();
    return *this;
}

// Stored(true) clears the predicate, which IsStoredProp treats as always stored; Stored(false)
// installs a predicate that always refuses.
TPropList& TPropList::Stored(bool stored) {
    if (stored)
        Last().Stored = nullptr;
    else
        Last().Stored = [](const TObject&) { return false; };
    return *this;
}

// --- run-time interface -------------------------------------------------------

const TPropInfo* GetPropInfo(TClass cls, std::string_view name) {
    if (cls == nullptr)
        return nullptr;
    return cls->Properties().Find(name);
}

const TPropInfo* GetPropInfo(const TObject* obj, std::string_view name) {
    return obj != nullptr ? GetPropInfo(obj->ClassType(), name) : nullptr;
}

Variant GetPropValue(const TObject* obj, std::string_view name, bool preferStrings) {
    const TPropInfo* prop = GetPropInfo(obj, name);
    if (prop == nullptr)
        RaiseUnknownProperty(name);
    Variant value = prop->Get(*obj);
    // Under preferStrings, an enumeration value outside its table reads back as an empty name.
    // Properties without a name table return the getter's Variant unchanged.
    if (preferStrings && prop->EnumType != nullptr) {
        std::int64_t raw = value.AsInteger();
        if (prop->Kind == tkEnumeration)
            return Variant(GetEnumName(*prop->EnumType, static_cast<int>(raw)));
        if (prop->Kind == tkSet)
            return Variant(SetToString(*prop->EnumType, static_cast<std::uint64_t>(raw)));
    }
    return value;
}

namespace {

// Turns a name or an integer into the validated raw integer the setter expects. For an
// enumeration, an unknown name (-1) or an ordinal outside 0..Count-1 raises. For a set, any bit
// past the element count raises: 16 for kFontStyleType, whose mask is 15.
Variant NormaliseOrdinal(const TPropInfo& prop, const Variant& value) {
    const TEnumType& type = *prop.EnumType;
    if (prop.Kind == tkEnumeration) {
        std::int64_t ordinal;
        if (value.VarType() == Variant::varString) {
            ordinal = GetEnumValue(type, value.AsString());
        } else {
            ordinal = value.AsInteger();
        }
        if (ordinal < 0 || ordinal >= type.Count)
            throw EPropertyError("Invalid value for property '" + prop.Name + "'");
        return Variant(ordinal);
    }
    std::uint64_t bits = value.VarType() == Variant::varString
                             ? StringToSet(type, value.AsString())
                             : static_cast<std::uint64_t>(value.AsInteger());
    if ((bits & ~SetMask(type)) != 0)
        throw EPropertyError("Invalid value for property '" + prop.Name + "'");
    return Variant(static_cast<std::int64_t>(bits));
}

}  // namespace

void SetPropValue(TObject* obj, std::string_view name, const Variant& value) {
    const TPropInfo* prop = GetPropInfo(obj, name);
    if (prop == nullptr)
        RaiseUnknownProperty(name);
    // The read-only test runs before any conversion, so a bad value for a read-only property is
    // reported as read-only.
    if (!prop->Writable())
        throw EPropertyError("Property '" + prop->Name + "' is read-only");
    // An EConvertError thrown while converting the Variant or inside the setter is reported as an
    // invalid value for this property, so callers see only EPropertyError.
    try {
        if (prop->EnumType != nullptr)
            prop->Set(*obj, NormaliseOrdinal(*prop, value));
        else
            prop->Set(*obj, value);
    } catch (const EConvertError&) {
        throw EPropertyError("Invalid value for property '" + prop->Name + "'");
    }
}

bool IsStoredProp(const TObject& obj, const TPropInfo& prop) {
    // An ordinal property with a default is stored only when its value differs: a TableSize of 32
    // with Default(32) is left out. Other kinds, and ordinals without a default, are stored
    // whenever the Stored rule allows.
    if (prop.Stored && !prop.Stored(obj))
        return false;
    if (prop.Default.has_value() &&
        (prop.Kind == tkInteger || prop.Kind == tkEnumeration || prop.Kind == tkSet)) {
        return prop.Get(obj).AsInteger() != *prop.Default;
    }
    return true;
}

void CopyPropertiesByName(const TObject* source, TObject* dest, TTypeKinds kinds) {
    if (source == nullptr || dest == nullptr)
        return;
    // Objects that fire no events cannot be freed by a handler: their scope is on a slot of
    // the copy's own.
    TAliveSlot noSourceSlot, noDestSlot;
    // For a TPersistent the scope opens on the object's own slot. Otherwise it opens on a local
    // slot that nothing kills, so Dead() stays false.
    auto slotOf = [](const TObject* o, TAliveSlot& none) -> TAliveSlot& {
        const auto* p = dynamic_cast<const TPersistent*>(o);
        return p != nullptr ? p->AliveSlot() : none;
    };
    TAliveScope sourceAlive(slotOf(source, noSourceSlot));
    TAliveScope destAlive(slotOf(dest, noDestSlot));
    const TPropList& props = source->ClassType()->Properties();
    for (const TPropInfo& prop : props) {
        // Checked before each property, because the previous write or Assign may have run handlers
        // that freed either object; once that happens, neither object is touched again.
        if (sourceAlive.Dead() || destAlive.Dead())
            return;
        if (!kinds.Contains(prop.Kind))
            continue;
        const TPropInfo* target = GetPropInfo(dest, prop.Name);
        // A property with the same name but a different kind is skipped rather than converted.
        if (target == nullptr || target->Kind != prop.Kind)
            continue;
        // Object properties are copied by content through Assign, ahead of the Writable test, so a
        // read-only object property still receives the contents. A nil on either side skips the
        // property.
        if (prop.Kind == tkClass) {
            auto* from = dynamic_cast<TPersistent*>(prop.Get(*source).AsObject());
            auto* to = dynamic_cast<TPersistent*>(target->Get(*dest).AsObject());
            if (from != nullptr && to != nullptr)
                to->Assign(from);
            continue;
        }
        if (!target->Writable())
            continue;
        // Enumerations and sets travel as names, so dest resolves them against its own name table;
        // other kinds pass the raw Variant.
        bool names = prop.EnumType != nullptr;
        SetPropValue(dest, prop.Name, GetPropValue(source, prop.Name, names));
    }
}

namespace fw_detail {

// Shared throw for the header's conversion templates: a delegate of the wrong type, an object of
// the wrong class, or an integer out of range for the setter's type.
void RaisePropertyValue(const std::string& name) {
    throw EPropertyError("Invalid value for property '" + name + "'");
}

}  // namespace fw_detail
