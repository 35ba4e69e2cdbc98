#pragma once

// Property sets as a strict host keeps them: each object's set is closed, holding
// exactly the properties the standard lists for that kind of object, each of one
// type and dimension and at its default until set. Any other name, type or index is
// answered with the standard's error, and the host notes every refusal.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "standard.h"

namespace testhost {

using namespace standard;

enum class ValueType { String, Int, Double, Pointer };

// One property the standard lists for an object.
struct ListedProperty {
    const char* name;
    ValueType type;
    int dimension;           // values it holds; 0: any number, none to begin with
    double number = 0;       // the default of every value, for ints and doubles
    const char* text = "";   // ... for strings
};
using Catalogue = std::vector<ListedProperty>;

// One value of a property, of whichever type it has.
struct Value {
    std::string text;
    double number = 0;
    void* pointer = nullptr;
};

class PropertySet {
public:
    explicit PropertySet(const Catalogue& catalogue);
    OfxPropertySetHandle handle() const {
        return reinterpret_cast<OfxPropertySetHandle>(const_cast<PropertySet*>(this));
    }
    static PropertySet* of(OfxPropertySetHandle handle) { return reinterpret_cast<PropertySet*>(handle); }

    // What the property suite does: kOfxStatErrUnknown for a name this set does not
    // hold, kOfxStatErrValue for a value of another type, kOfxStatErrBadIndex for an
    // index past the property's dimension (or, getting, past its values).
    OfxStatus set(const char* name, int index, ValueType type, const Value& value);
    OfxStatus get(const char* name, int index, ValueType type, Value*& value);
    OfxStatus dimension(const char* name, int& count) const;
    OfxStatus reset(const char* name);

    // The host's and the tests' own access; a name the set does not hold is a fault
    // of the test and stops it.
    void assign(const std::string& name, std::vector<Value> values);
    std::string text(const std::string& name, size_t index = 0) const;
    double number(const std::string& name, size_t index = 0) const;
    void* pointerValue(const std::string& name, size_t index = 0) const;
    int integer(const std::string& name, size_t index = 0) const { return static_cast<int>(number(name, index)); }
    size_t count(const std::string& name) const;
    bool holds(const std::string& name) const { return properties_.count(name) != 0; }
    // An instance's set takes what its descriptor's set was given: the values of every
    // property both hold, but the kind of object.
    void inherit(const PropertySet& descriptor);

private:
    struct Property {
        const ListedProperty* entry;
        std::vector<Value> values;
    };
    const Property& known(const std::string& name) const;
    std::map<std::string, Property> properties_;
};

// Values for assign.
Value text(const char* value);
Value number(double value);
Value pointer(void* value);

// The property suite over these sets.
const OfxPropertySuiteV1& propertySuite();

// Every refusal since the last call, in the order they happened.
struct Refusal {
    std::string name;
    OfxStatus status;
};
std::vector<Refusal> takeRefusals();

}  // namespace testhost
