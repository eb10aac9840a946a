// A command code with named, typed fields. Copying copies every field.
// Not thread-safe: one thread uses a message at a time; posting copies it.
#pragma once

#include <memory>

#include "AppDefs.h"
#include "Entry.h"
#include "SupportDefs.h"
#include "TypeConstants.h"

class BMessage {
public:
    BMessage();
    explicit BMessage(uint32 what);
    BMessage(const BMessage& other);
    BMessage& operator=(const BMessage& other);
    virtual ~BMessage();

    uint32 what = 0;

    // Add appends a value to the field of that name, creating it; a field keeps one type,
    // so adding a value of another type to an existing name fails with B_BAD_TYPE.
    status_t AddInt32(const char* name, int32 value);
    status_t AddInt64(const char* name, int64 value);
    status_t AddBool(const char* name, bool value);
    status_t AddFloat(const char* name, float value);
    status_t AddString(const char* name, const char* value);
    status_t AddPointer(const char* name, const void* pointer);
    status_t AddRef(const char* name, const entry_ref* ref);

    // Find returns B_OK and the value only when the field exists with that type and index;
    // otherwise B_NAME_NOT_FOUND, B_BAD_TYPE or B_BAD_INDEX, and *value is left alone.
    status_t FindInt32(const char* name, int32* value) const;
    status_t FindInt32(const char* name, int32 index, int32* value) const;
    status_t FindInt64(const char* name, int64* value) const;
    status_t FindFloat(const char* name, float* value) const;
    // The string stays owned by the message.
    status_t FindString(const char* name, const char** value) const;
    status_t FindPointer(const char* name, void** pointer) const;
    status_t FindRef(const char* name, entry_ref* ref) const;
    status_t FindRef(const char* name, int32 index, entry_ref* ref) const;

    bool HasField(const char* name) const;
    status_t GetInfo(const char* name, type_code* type, int32* count) const;
    int32 CountNames() const;
    status_t RemoveName(const char* name);
    status_t MakeEmpty();
    bool IsEmpty() const;

private:
    struct Fields;
    std::unique_ptr<Fields> fFields;
};
