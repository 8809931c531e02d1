// The run sequence: every phase once, in order, then the process exit.
#ifndef OBLIST_DRIVER_RUN_H
#define OBLIST_DRIVER_RUN_H

[[noreturn]] void run(int argc, char** argv);

#endif
