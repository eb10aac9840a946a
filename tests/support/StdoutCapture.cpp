#include "StdoutCapture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

// Points standard output at a temporary file, which Text reads back by name, until the destructor
// restores the saved descriptor.
StdoutCapture::StdoutCapture()
{
    char path[] = "/tmp/pellorin-stdout-XXXXXX";
    int fd = mkstemp(path);
    fPath = path;
    // Text buffered earlier belongs to the old destination, so it must leave first.
    fflush(stdout);
    fSavedFd = dup(STDOUT_FILENO);
    dup2(fd, STDOUT_FILENO);
    close(fd);
}

StdoutCapture::~StdoutCapture()
{
    fflush(stdout);
    dup2(fSavedFd, STDOUT_FILENO);
    close(fSavedFd);
    unlink(fPath.c_str());
}

std::string StdoutCapture::Text()
{
    fflush(stdout);
    std::ifstream in(fPath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
