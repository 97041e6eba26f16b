#pragma once
#include <QString>

// Why the system refused to read or write a file, from its error number, in the words the log
// and the boxes give a user (lower case, to follow "No se pudo ... : "). A number without words
// of its own gets the system's text.
QString systemErrorText(int number);
