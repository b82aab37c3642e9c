#ifndef STANDARDFILES_H
#define STANDARDFILES_H

// A launcher may start the game with standard input, output or error closed;
// the next file or connection opened (the X connection, a message box's own)
// would take that number, and text meant for standard error or output would be
// written into it. Each one closed is opened on /dev/null instead, which the
// message box inherits; where /dev/null cannot be opened it stays closed.
void open_closed_standard_files();

#endif
