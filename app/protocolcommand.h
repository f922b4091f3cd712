#ifndef KLIMORA_PROTOCOLCOMMAND_H
#define KLIMORA_PROTOCOLCOMMAND_H

// The options that need no window: "--help" and "--protokoll <Serie.csv>
// <Protokoll.pdf>". Decided before the application object exists, so they
// run without a display and never touch the settings file.

// The exit status when `argv` asks for one of them (0 written, 1 a series
// it cannot read, 2 a PDF it cannot write, 3 wrong arguments or a PDF that
// would replace the series), -1 when the program is to start its windows.
int runWindowlessCommand(int argc, char *argv[]);

#endif
