/*
 * Backs the C property suite with closed, typed sets and keeps a list of the calls they refuse.
 * The suite's table is filled from four templates that turn a C value into a Value, or back, and
 * pass it to the PropertySet behind the handle, which checks name, type and index in that order. A
 * refusal is noted in one list shared by all sets, under a lock because renders may run on several
 * threads; the sets themselves have no lock. The host and the tests come in by another way,
 * through assign, text and their like, which throw on an unknown name and note nothing.
 */
#include "property_set.h"

#include <mutex>
#include <stdexcept>
#include <utility>

namespace testhost {
namespace {

std::mutex refusalsLock;
std::vector<Refusal> refusals;

// Returns the status it was given, so a caller can note and answer in one statement. A null name
// is replaced, because a std::string cannot be built from null.
OfxStatus refused(const char* name, OfxStatus status) {
    std::lock_guard<std::mutex> lock(refusalsLock);
    refusals.push_back({name ? name : "(null)", status});
    return status;
}

// The pointer is left null, which is thus the default of every pointer property.
Value valueOf(const ListedProperty& entry) {
    Value value;
    value.text = entry.text;
    value.number = entry.number;
    return value;
}

// Ints and doubles share one field: a double holds every 32-bit int exactly, so nothing is lost on
// the way. A null handle is answered but not noted.
template <ValueType Type, typename T>
OfxStatus setOne(OfxPropertySetHandle set, const char* name, int index, T value) {
    if (!set) return kOfxStatErrBadHandle;
    Value v;
    if constexpr (Type == ValueType::String) {
        // Null is refused for strings only; for a pointer property it is a value like any other.
        if (!value) return refused(name, kOfxStatErrValue);
        v.text = value;
    } else if constexpr (Type == ValueType::Pointer) {
        v.pointer = value;
    } else {
        v.number = static_cast<double>(value);
    }
    return PropertySet::of(set)->set(name, index, Type, v);
}

// Stops at the first value refused and leaves the earlier ones set: three values for a property of
// dimension 2 store two and then answer kOfxStatErrBadIndex. A count of 0 needs no array.
template <ValueType Type, typename T>
OfxStatus setMany(OfxPropertySetHandle set, const char* name, int count, const T* values) {
    if (count < 0 || (count > 0 && !values)) return refused(name, kOfxStatErrValue);
    for (int i = 0; i < count; ++i) {
        if (const OfxStatus status = setOne<Type>(set, name, i, values[i]); status != kOfxStatOK) return status;
    }
    return kOfxStatOK;
}

// A string is handed out as a pointer into the set's own storage, so it holds only until that
// value is set again, reset or assigned.
template <ValueType Type, typename T>
OfxStatus getOne(OfxPropertySetHandle set, const char* name, int index, T* out) {
    if (!set) return kOfxStatErrBadHandle;
    if (!out) return refused(name, kOfxStatErrValue);
    Value* value = nullptr;
    if (const OfxStatus status = PropertySet::of(set)->get(name, index, Type, value); status != kOfxStatOK) {
        return status;
    }
    if constexpr (Type == ValueType::String) {
        *out = value->text.data();
    } else if constexpr (Type == ValueType::Pointer) {
        *out = value->pointer;
    } else {
        *out = static_cast<T>(value->number);
    }
    return kOfxStatOK;
}

template <ValueType Type, typename T>
OfxStatus getMany(OfxPropertySetHandle set, const char* name, int count, T* out) {
    if (count < 0 || (count > 0 && !out)) return refused(name, kOfxStatErrValue);
    for (int i = 0; i < count; ++i) {
        if (const OfxStatus status = getOne<Type>(set, name, i, out + i); status != kOfxStatOK) return status;
    }
    return kOfxStatOK;
}

// The order is that of the suite's struct. The compiler does not catch every swap: getOne and
// getMany of one type have the same signature, their int being an index in one and a count in the
// other.
const OfxPropertySuiteV1 kPropertySuite = {
    setOne<ValueType::Pointer, void*>,
    setOne<ValueType::String, const char*>,
    setOne<ValueType::Double, double>,
    setOne<ValueType::Int, int>,
    setMany<ValueType::Pointer, void*>,
    setMany<ValueType::String, const char*>,
    setMany<ValueType::Double, double>,
    setMany<ValueType::Int, int>,
    getOne<ValueType::Pointer, void*>,
    getOne<ValueType::String, char*>,
    getOne<ValueType::Double, double>,
    getOne<ValueType::Int, int>,
    getMany<ValueType::Pointer, void*>,
    getMany<ValueType::String, char*>,
    getMany<ValueType::Double, double>,
    getMany<ValueType::Int, int>,
    [](OfxPropertySetHandle set, const char* name) {
        return set ? PropertySet::of(set)->reset(name) : kOfxStatErrBadHandle;
    },
    [](OfxPropertySetHandle set, const char* name, int* count) {
        if (!set) return kOfxStatErrBadHandle;
        if (!count) return refused(name, kOfxStatErrValue);
        return PropertySet::of(set)->dimension(name, *count);
    },
};

}  // namespace

// Keeps the address of each entry, so the catalogue has to outlive the set and its copies. A
// dimension of 4 gives four values at the default, a dimension of 0 an empty list.
PropertySet::PropertySet(const Catalogue& catalogue) {
    for (const ListedProperty& entry : catalogue) {
        properties_[entry.name] = {&entry, std::vector<Value>(static_cast<size_t>(entry.dimension), valueOf(entry))};
    }
}

OfxStatus PropertySet::set(const char* name, int index, ValueType type, const Value& value) {
    const auto found = name ? properties_.find(name) : properties_.end();
    if (found == properties_.end()) return refused(name, kOfxStatErrUnknown);
    Property& property = found->second;
    if (property.entry->type != type) return refused(name, kOfxStatErrValue);
    // With two values held, a property of any dimension takes index 2 as an append and refuses 3,
    // so it never has gaps; one of fixed dimension 2 refuses both.
    const bool any = property.entry->dimension == 0;
    // A property of any dimension grows one value at a time.
    if (index < 0 || size_t(index) > property.values.size() || (!any && size_t(index) >= property.values.size())) {
        return refused(name, kOfxStatErrBadIndex);
    }
    if (size_t(index) == property.values.size()) property.values.push_back(value);
    else property.values[size_t(index)] = value;
    return kOfxStatOK;
}

// The pointer given back leads into the property's vector, and an append or a reset may leave it
// dangling.
OfxStatus PropertySet::get(const char* name, int index, ValueType type, Value*& value) {
    const auto found = name ? properties_.find(name) : properties_.end();
    if (found == properties_.end()) return refused(name, kOfxStatErrUnknown);
    Property& property = found->second;
    if (property.entry->type != type) return refused(name, kOfxStatErrValue);
    if (index < 0 || size_t(index) >= property.values.size()) return refused(name, kOfxStatErrBadIndex);
    value = &property.values[size_t(index)];
    return kOfxStatOK;
}

OfxStatus PropertySet::dimension(const char* name, int& count) const {
    const auto found = name ? properties_.find(name) : properties_.end();
    if (found == properties_.end()) return refused(name, kOfxStatErrUnknown);
    count = static_cast<int>(found->second.values.size());
    return kOfxStatOK;
}

// A property of any dimension goes back to holding no values.
OfxStatus PropertySet::reset(const char* name) {
    const auto found = name ? properties_.find(name) : properties_.end();
    if (found == properties_.end()) return refused(name, kOfxStatErrUnknown);
    const ListedProperty& entry = *found->second.entry;
    found->second.values.assign(static_cast<size_t>(entry.dimension), valueOf(entry));
    return kOfxStatOK;
}

const PropertySet::Property& PropertySet::known(const std::string& name) const {
    const auto found = properties_.find(name);
    if (found == properties_.end()) throw std::invalid_argument("no property " + name + " in this set");
    return found->second;
}

// Checks the number of values for a fixed dimension, but not their type: a number assigned to a
// string property reads back as empty text.
void PropertySet::assign(const std::string& name, std::vector<Value> values) {
    const Property& property = known(name);
    if (property.entry->dimension != 0 && values.size() != size_t(property.entry->dimension)) {
        throw std::invalid_argument(name + " holds " + std::to_string(property.entry->dimension) + " values");
    }
    // known has already thrown for a foreign name, so the [] here cannot add a property to the
    // closed set.
    properties_[name].values = std::move(values);
}

// Names this set does not hold are passed over without a refusal, as descriptor and instance list
// different properties.
void PropertySet::inherit(const PropertySet& descriptor) {
    for (const auto& [name, property] : descriptor.properties_) {
        const auto found = properties_.find(name);
        if (found != properties_.end() && name != kOfxPropType) found->second.values = property.values;
    }
}

std::string PropertySet::text(const std::string& name, size_t index) const {
    const Property& property = known(name);
    return index < property.values.size() ? property.values[index].text : "";
}

// An index past the values gives -1, which a property may also hold; count tells the two apart.
double PropertySet::number(const std::string& name, size_t index) const {
    const Property& property = known(name);
    return index < property.values.size() ? property.values[index].number : -1;
}

void* PropertySet::pointerValue(const std::string& name, size_t index) const {
    const Property& property = known(name);
    return index < property.values.size() ? property.values[index].pointer : nullptr;
}

size_t PropertySet::count(const std::string& name) const { return known(name).values.size(); }

Value text(const char* value) { return {value, 0, nullptr}; }
Value number(double value) { return {"", value, nullptr}; }
Value pointer(void* value) { return {"", 0, value}; }

const OfxPropertySuiteV1& propertySuite() { return kPropertySuite; }

// Takes and empties the list under one lock, so no refusal is lost or reported twice.
std::vector<Refusal> takeRefusals() {
    std::lock_guard<std::mutex> lock(refusalsLock);
    return std::exchange(refusals, {});
}

}  // namespace testhost
