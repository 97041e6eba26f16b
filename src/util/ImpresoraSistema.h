#pragma once

class QPrinter;

// The program's printer, as the suite's one system printer: the desktop's default queue at
// first; the preview sets its orientation and prints every copy on it.
QPrinter& ImpresoraSistema();
