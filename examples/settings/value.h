// A document tree shared by both input formats: null, booleans, numbers,
// strings, arrays and objects whose members keep their order.
#ifndef SETTINGS_VALUE_H
#define SETTINGS_VALUE_H

#include <deque>
#include <string>
#include <utility>
#include <vector>

struct Value {
    enum class Kind { Null, Boolean, Number, String, Array, Object };

    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Value *> items;
    std::vector<std::pair<std::string, Value *>> members;

    Value *find(const std::string &key) const;
    // Replaces the member named `key`, or appends one.
    void set(const std::string &key, Value *value);
};

// Owns every value and string made while reading, so that the parsers can
// pass plain pointers around and a failed parse leaks nothing.
class Document {
public:
    Value *make(Value::Kind kind);
    Value *boolean(bool b);
    Value *number(double n);
    Value *string(const std::string &s);
    const std::string *intern(std::string s);

private:
    std::deque<Value> values_;
    std::deque<std::string> strings_;
};

// Member `name` of `parent` as an object, made (or replacing a non-object) if needed.
Value *child_object(Document &doc, Value *parent, const std::string &name);

// Lays `from` over `into`: objects merge member by member, anything else replaces.
void merge(Value *into, const Value *from);

std::string to_json(const Value &value);

#endif
