// A second start that arrives while the first is still starting: this executable carries
// the single-launch identity and links the GTK host, as the viewer does. Its first run
// makes the application (the single-launch listener now runs) and, before anything uses
// the desktop, starts itself again and waits for that second start to end: it must have
// been answered (status 0). Only then does the first open a window, run its loop, act on
// the request there and quit with status 0. A listener that touched the desktop from its
// own thread would have ended the first run with an abort.
#include <AppDefs.h>
#include <Application.h>
#include <Window.h>

#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const char kSignature[] = "application/x-vnd.Zelkor-Pellorin";
const char kSecondStart[] = "--second-start";

int Fail(const char* message)
{
    fprintf(stderr, "FAIL: %s\n", message);
    return 1;
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && strcmp(argv[1], kSecondStart) == 0) {
        new BApplication(kSignature);   // ends the process with 0 once the first answered
        return Fail("the second start was not answered and went on as an instance of its own");
    }

    auto* application = new BApplication(kSignature);
    char* secondArgv[] = {argv[0], const_cast<char*>(kSecondStart), nullptr};
    pid_t second;
    if (posix_spawn(&second, "/proc/self/exe", nullptr, nullptr, secondArgv, environ) != 0)
        return Fail("cannot start the second run");
    int status = 0;
    if (waitpid(second, &status, 0) != second || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return Fail("the second start did not end with status 0");

    auto* window = new BWindow(BRect(50, 50, 300, 250), "Early start", B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0);
    window->Show();
    application->PostMessage(B_QUIT_REQUESTED);
    application->Run();
    delete application;
    puts("PASS: a start during the first's start-up was answered, and the first went on");
    return 0;
}
