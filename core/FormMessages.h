#pragma once
#include <cstddef>
#include <string>

// What other programs of the same user send the main window: command text
// (the copy-data message) and resource reload requests (the reload
// message). They arrive as lines on the command socket "temp\kelvo.sock"
// and are handled on the main thread in the message step of the main loop,
// between frames:
//   "reload:<kind>"  reloads every resource of the kind (0 to 17);
//   anything else    is command text: statements joined by ";".

// Command text of at most `size` bytes, up to its first NUL: each trimmed,
// non-empty statement between ";" runs in order, without a script or owner.
void RunCopyDataText(const char* data, size_t size);
// A kind outside 0 to 17 is ignored with a report.
void ReloadResourceKind(long kind);
// One message line as described above.
void HandleFormMessage(const std::string& message);
// "reload:<kind>": true and the kind when the line is a reload request,
// whether or not the kind is valid (-1 when it is no number).
bool ParseReloadRequest(const std::string& message, long& kind);

// The command socket in the program's "temp" folder (created when missing).
bool OpenCommandSocket();
void CloseCommandSocket();
// PeekMessage for the socket: reads what has arrived; true when a statement
// or reload request waits and this frame's time for them is not used up.
// Messages are split into their statements when they arrive; they run for
// a few milliseconds per frame (at least one statement), the rest on the
// next frames in order, so that a long message cannot stop the frames or
// hold back a close request.
bool HasCommandMessage();
// Handles one waiting statement or reload request; false when none waited
// or the frame's time is used up.
bool DispatchCommandMessage();
