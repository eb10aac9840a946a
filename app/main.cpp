/*
 * Run() blocks until the application quits, and only then is it deleted.
 */
#include "MainApplication.h"

int main(int, char**)
{
    MainApplication* application = new MainApplication();
    application->Run();
    delete application;
    return 0;
}
