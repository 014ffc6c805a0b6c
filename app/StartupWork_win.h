#pragma once

// The program's start-up work, registered with the class library before it starts: the graphics
// library's tables and its start-up objects, the toolkit's cursor slots, the picture formats and
// the notification icon's cursors. Undone in reverse order when the library shuts down.
void RegisterStartupWork();
