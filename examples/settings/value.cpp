/*
 * Builds, combines and prints the value tree. Values refer to each other by plain pointers while
 * the Document owns them all, so the tree may be used only as long as its Document lives. The
 * readers' trees are laid over one another by merge(), which relinks members instead of cloning
 * subtrees, and to_json() then walks the result recursively through write() and quote().
 */
#include "value.h"

#include <cmath>
#include <cstdio>

Value *Value::find(const std::string &key) const {
    for (const auto &m : members)
        if (m.first == key) return m.second;
    return nullptr;
}

// Replacing keeps the member's place, so the output order is that of first appearance and a key
// set here occurs once.
void Value::set(const std::string &key, Value *value) {
    for (auto &m : members)
        if (m.first == key) {
            m.second = value;
            return;
        }
    members.emplace_back(key, value);
}

Value *Document::make(Value::Kind kind) {
    values_.emplace_back();
    values_.back().kind = kind;
    // The address stays good as more values are made, since a deque does not move its elements
    // when it grows at the end; a vector would.
    return &values_.back();
}

Value *Document::boolean(bool b) {
    Value *v = make(Value::Kind::Boolean);
    v->boolean = b;
    return v;
}

Value *Document::number(double n) {
    Value *v = make(Value::Kind::Number);
    v->number = n;
    return v;
}

Value *Document::string(const std::string &s) {
    Value *v = make(Value::Kind::String);
    v->text = s;
    return v;
}

const std::string *Document::intern(std::string s) {
    strings_.push_back(std::move(s));
    return &strings_.back();
}

Value *child_object(Document &doc, Value *parent, const std::string &name) {
    Value *child = parent->find(name);
    if (child && child->kind == Value::Kind::Object) return child;
    child = doc.make(Value::Kind::Object);
    parent->set(name, child);
    return child;
}

// Laying {"b": {"d": 3}} over {"a": 1, "b": {"c": 2}} gives {"a": 1, "b": {"c": 2, "d": 3}}.
// Arrays are replaced whole. Members taken over are shared with `from`, so a later merge into such
// an object changes it in both trees.
void merge(Value *into, const Value *from) {
    if (into->kind != Value::Kind::Object || from->kind != Value::Kind::Object) {
        *into = *from;
        return;
    }
    for (const auto &m : from->members) {
        Value *old = into->find(m.first);
        if (old && old->kind == Value::Kind::Object && m.second->kind == Value::Kind::Object)
            merge(old, m.second);
        else
            into->set(m.first, m.second);
    }
}

static void quote(std::string &out, const std::string &s) {
    out += '"';
    // Unsigned, so that bytes from 0x80 up do not compare as negative and take the control
    // character branch; UTF-8 passes through unchanged.
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

// The caller has already placed the cursor, so `indent` applies only to the closing bracket, and
// items and members stand two columns deeper.
static void write(std::string &out, const Value &v, int indent) {
    const std::string pad(indent + 2, ' ');
    switch (v.kind) {
    case Value::Kind::Null: out += "null"; break;
    case Value::Kind::Boolean: out += v.boolean ? "true" : "false"; break;
    case Value::Kind::Number: {
        char buf[32];
        // Whole numbers below 1e15 print all their digits without an exponent: 100000 stays 100000
        // and 2.0 becomes 2. Others get up to 15 significant digits, so 0.1 prints as 0.1.
        if (std::floor(v.number) == v.number && std::fabs(v.number) < 1e15)
            std::snprintf(buf, sizeof buf, "%.0f", v.number);
        else
            std::snprintf(buf, sizeof buf, "%.15g", v.number);
        out += buf;
        break;
    }
    case Value::Kind::String: quote(out, v.text); break;
    case Value::Kind::Array:
        if (v.items.empty()) {
            out += "[]";
            break;
        }
        out += "[\n";
        for (size_t i = 0; i < v.items.size(); ++i) {
            out += pad;
            write(out, *v.items[i], indent + 2);
            out += i + 1 < v.items.size() ? ",\n" : "\n";
        }
        out += std::string(indent, ' ') + "]";
        break;
    case Value::Kind::Object:
        if (v.members.empty()) {
            out += "{}";
            break;
        }
        out += "{\n";
        for (size_t i = 0; i < v.members.size(); ++i) {
            out += pad;
            quote(out, v.members[i].first);
            out += ": ";
            write(out, *v.members[i].second, indent + 2);
            out += i + 1 < v.members.size() ? ",\n" : "\n";
        }
        out += std::string(indent, ' ') + "}";
        break;
    }
}

std::string to_json(const Value &value) {
    std::string out;
    write(out, value, 0);
    return out;
}
