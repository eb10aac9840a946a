/*
 * Answers file type questions from the mode that GetStat reports; when GetStat fails, the answer
 * is false.
 */
#include "Statable.h"

BStatable::~BStatable() = default;

bool BStatable::IsFile() const
{
    struct stat st;
    return GetStat(&st) == B_OK && S_ISREG(st.st_mode);
}

bool BStatable::IsDirectory() const
{
    struct stat st;
    return GetStat(&st) == B_OK && S_ISDIR(st.st_mode);
}

bool BStatable::IsSymLink() const
{
    struct stat st;
    return GetStat(&st) == B_OK && S_ISLNK(st.st_mode);
}
