// An open file-system node (file or directory).
#pragma once

#include "Statable.h"
#include "SupportDefs.h"

class BNode : public BStatable {
public:
    BNode();
    ~BNode() override;

    status_t InitCheck() const;
    status_t GetStat(struct stat* st) const override;
    void Unset();

protected:
    int fFD = -1;
    status_t fStatus = B_NO_INIT;
};
