#pragma once

#include <QString>

// The lines that picture libraries print while Qt decodes (libjpeg's "Premature end of JPEG
// file", libtiff's "TIFFFetchDirectory", libpng's warnings) reach Qt's message handler in the
// category qt.gui.imageio.*: they are kept in a log file of the program folder instead of
// being written to the terminal ahead of the program's own message, which names the picture and
// says what was done about it.
namespace LibraryMessages {
// Installs the handler; messages of other categories go on to the handler that was there.
void capture();
// The file the lines are kept in: tmp/library-messages.log, started afresh when it passes 1 MiB.
QString logFile();
}
