/*
 * Stores a message's data as named fields, each an ordered list of values of a single type, behind
 * the typed calls of BMessage. The Add calls turn their argument into one of the variant's
 * alternatives and pass it to Fields::Add, which creates the field or appends to it. The typed
 * Find calls go through Fields::Get, which checks name, type and index in that order; numbers and
 * refs are then copied out, while a string is lent from the message's own storage. Nothing here
 * locks, so sharing a message between threads needs care from the caller.
 */
#include "Message.h"

#include <cstring>
#include <string>
#include <variant>
#include <vector>

namespace {

using Value = std::variant<int32, int64, bool, float, std::string, const void*, entry_ref>;

// The first value added fixes type; every value then holds the matching variant alternative, which
// Get relies on.
struct Field {
    std::string name;
    type_code type;
    std::vector<Value> values;
};

// Left undefined on purpose of the specializations below: a new value type needs one of them as
// well as a place in Value.
template<typename T> constexpr type_code TypeOf();
template<> constexpr type_code TypeOf<int32>()
{
    return B_INT32_TYPE;
}
template<> constexpr type_code TypeOf<int64>()
{
    return B_INT64_TYPE;
}
template<> constexpr type_code TypeOf<bool>()
{
    return B_BOOL_TYPE;
}
template<> constexpr type_code TypeOf<float>()
{
    return B_FLOAT_TYPE;
}
template<> constexpr type_code TypeOf<std::string>()
{
    return B_STRING_TYPE;
}
template<> constexpr type_code TypeOf<const void*>()
{
    return B_POINTER_TYPE;
}
template<> constexpr type_code TypeOf<entry_ref>()
{
    return B_REF_TYPE;
}

}   // namespace

struct BMessage::Fields {
    // In the order the names were first added; messages hold a handful of fields, so a
    // linear search beats a map.
    std::vector<Field> fields;

    // Callers rule out a null name first, since comparing a std::string with null is undefined.
    // The result points into the vector, so adding or removing a field can invalidate it.
    Field* Find(const char* name)
    {
        for (Field& field : fields) {
            if (field.name == name)
                return &field;
        }
        return nullptr;
    }

    const Field* Find(const char* name) const { return const_cast<Fields*>(this)->Find(name); }

    template<typename T> status_t Add(const char* name, T value)
    {
        if (name == nullptr)
            return B_BAD_VALUE;
        Field* field = Find(name);
        if (field == nullptr) {
            fields.push_back(Field{name, TypeOf<T>(), {}});
            // Taken after push_back, which may have moved the fields.
            field = &fields.back();
        } else if (field->type != TypeOf<T>()) {
            return B_BAD_TYPE;
        }
        // T is exactly one of the alternatives, so no conversion picks another. Adding int32 7 and
        // then 9 under one name leaves one field, with 7 at index 0 and 9 at index 1.
        field->values.emplace_back(std::move(value));
        return B_OK;
    }

    template<typename T> status_t Get(const char* name, int32 index, const T** value) const
    {
        if (name == nullptr)
            return B_BAD_VALUE;
        const Field* field = Find(name);
        if (field == nullptr)
            return B_NAME_NOT_FOUND;
        if (field->type != TypeOf<T>())
            return B_BAD_TYPE;
        // The sign is tested before the cast, which would turn -1 into a huge size. With two
        // values, 0 and 1 pass and 2 is B_BAD_INDEX.
        if (index < 0 || size_t(index) >= field->values.size())
            return B_BAD_INDEX;
        *value = &std::get<T>(field->values[size_t(index)]);
        return B_OK;
    }

    // Copies the value out only on success, so a failed find leaves *out alone.
    template<typename T, typename Out> status_t Copy(const char* name, int32 index, Out* out) const
    {
        if (out == nullptr)
            return B_BAD_VALUE;
        const T* value = nullptr;
        status_t status = Get<T>(name, index, &value);
        if (status == B_OK)
            *out = Out(*value);
        return status;
    }
};

BMessage::BMessage() : fFields(std::make_unique<Fields>())
{
}

BMessage::BMessage(uint32 code) : what(code), fFields(std::make_unique<Fields>())
{
}

// Copies the fields themselves, so later changes to either message don't show in the other. A
// pointer field still refers to the same object in both.
BMessage::BMessage(const BMessage& other) : what(other.what), fFields(std::make_unique<Fields>(*other.fFields))
{
}

BMessage& BMessage::operator=(const BMessage& other)
{
    if (this != &other) {
        what = other.what;
        *fFields = *other.fFields;
    }
    return *this;
}

// Defaulted here because deleting Fields needs its complete type.
BMessage::~BMessage() = default;

status_t BMessage::AddInt32(const char* name, int32 value)
{
    return fFields->Add(name, value);
}
status_t BMessage::AddInt64(const char* name, int64 value)
{
    return fFields->Add(name, value);
}
status_t BMessage::AddBool(const char* name, bool value)
{
    return fFields->Add(name, value);
}
status_t BMessage::AddFloat(const char* name, float value)
{
    return fFields->Add(name, value);
}

status_t BMessage::AddString(const char* name, const char* value)
{
    if (value == nullptr)
        return B_BAD_VALUE;
    return fFields->Add(name, std::string(value));
}

status_t BMessage::AddPointer(const char* name, const void* pointer)
{
    return fFields->Add(name, pointer);
}

status_t BMessage::AddRef(const char* name, const entry_ref* ref)
{
    if (ref == nullptr)
        return B_BAD_VALUE;
    return fFields->Add(name, *ref);
}

status_t BMessage::FindInt32(const char* name, int32* value) const
{
    return FindInt32(name, 0, value);
}

status_t BMessage::FindInt32(const char* name, int32 index, int32* value) const
{
    // Types must match exactly: a value added with AddInt64 gives B_BAD_TYPE here, however small.
    return fFields->Copy<int32>(name, index, value);
}

status_t BMessage::FindInt64(const char* name, int64* value) const
{
    return fFields->Copy<int64>(name, 0, value);
}

status_t BMessage::FindFloat(const char* name, float* value) const
{
    return fFields->Copy<float>(name, 0, value);
}

status_t BMessage::FindString(const char* name, const char** value) const
{
    if (value == nullptr)
        return B_BAD_VALUE;
    const std::string* text = nullptr;
    status_t status = fFields->Get<std::string>(name, 0, &text);
    // The text stays the message's. Removing the field, or adding another value to it, can leave
    // the pointer dangling.
    if (status == B_OK)
        *value = text->c_str();
    return status;
}

status_t BMessage::FindPointer(const char* name, void** pointer) const
{
    if (pointer == nullptr)
        return B_BAD_VALUE;
    const void* const* stored = nullptr;
    status_t status = fFields->Get<const void*>(name, 0, &stored);
    if (status == B_OK)
        *pointer = const_cast<void*>(*stored);
    return status;
}

status_t BMessage::FindRef(const char* name, entry_ref* ref) const
{
    return FindRef(name, 0, ref);
}

status_t BMessage::FindRef(const char* name, int32 index, entry_ref* ref) const
{
    return fFields->Copy<entry_ref>(name, index, ref);
}

bool BMessage::HasField(const char* name) const
{
    return name != nullptr && fFields->Find(name) != nullptr;
}

status_t BMessage::GetInfo(const char* name, type_code* type, int32* count) const
{
    if (name == nullptr)
        return B_BAD_VALUE;
    const Field* field = fFields->Find(name);
    if (field == nullptr)
        return B_NAME_NOT_FOUND;
    if (type != nullptr)
        *type = field->type;
    if (count != nullptr)
        *count = int32(field->values.size());
    return B_OK;
}

int32 BMessage::CountNames() const
{
    return int32(fFields->fields.size());
}

status_t BMessage::RemoveName(const char* name)
{
    if (name == nullptr)
        return B_BAD_VALUE;
    auto& fields = fFields->fields;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it->name == name) {
            // Drops all the field's values; the name may later return with another type, at the
            // end of the order.
            fields.erase(it);
            return B_OK;
        }
    }
    return B_NAME_NOT_FOUND;
}

status_t BMessage::MakeEmpty()
{
    // The what code stays as it was.
    fFields->fields.clear();
    return B_OK;
}

bool BMessage::IsEmpty() const
{
    return fFields->fields.empty();
}
