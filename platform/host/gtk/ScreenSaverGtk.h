// Keeps the X screen saver from starting while a window is full screen. Main thread only;
// calls nest: the saver resumes when every Suspend has had its Resume.
#pragma once

namespace pellorin::host {

void SuspendScreenSaver();
void ResumeScreenSaver();

}   // namespace pellorin::host
