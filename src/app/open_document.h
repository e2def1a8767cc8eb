#pragma once
// The Open command's read of a chosen file into the main window's document and view pane.
// OrbWindow::OpenDocument runs the file dialog and then this; a file named at start
// (orb FILE) goes through OpenNamedDocument; the load benchmark calls it directly.

#include "document/document.h"

class OrbWindow;

/// Reads the file that window.FileName names into window.Lines and the view pane, under a
/// progress window, and updates the info panels. Tells the user, in message boxes, about a
/// file that cannot be opened or read to its end, one that shrank while it was read, lines
/// that were cut, a file longer than the document holds and memory that could not be
/// obtained.
LoadOutcome LoadDocument(OrbWindow& window);

/// The Open command with path in place of the file dialog's answer: a fresh view pane, the
/// old document gone, then LoadDocument. A path longer than FileName holds is refused
/// ("File name too long"): a cut one could name another file.
LoadOutcome OpenNamedDocument(OrbWindow& window, const char* path);
