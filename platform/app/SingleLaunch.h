// One running instance per executable and user. The first instance listens on a private
// UNIX socket keyed by its executable's path; a later start of the same executable finds
// it, asks it to bring its windows to the front, and leaves.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace pellorin::app {

class SingleLaunch {
public:
    // True when an instance of executablePath already runs for this user and has been asked
    // to come to the front. Otherwise this process becomes the one instance, and activate
    // runs on a listener thread whenever a later start asks for it, from this call on: it
    // must only hand the request on (the process may still be starting), and return at
    // once. The claim lasts while the returned object lives (and ends with the process,
    // also when it crashes).
    static bool AnotherInstanceAnswered(
        const std::string& executablePath, std::function<void()> activate, std::unique_ptr<SingleLaunch>* claim);

    // Whether the executable's identity resources ask for a single launch. One without them
    // (a test program) may run any number of times.
    static bool ExecutableAsksForIt(const std::string& executablePath);

    ~SingleLaunch();

private:
    SingleLaunch(int listener, std::string socketPath, std::function<void()> activate);
    void Listen();

    int fListener;
    int fStopPipe[2];
    std::string fSocketPath;
    std::function<void()> fActivate;
    struct Thread;
    std::unique_ptr<Thread> fThread;
};

}   // namespace pellorin::app
