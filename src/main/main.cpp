#include <csignal>

#include "main/HeadlessRunner.h"

int main(int argc, char** argv) {
#ifdef SIGXFSZ
    // A file size limit (a full quota) makes a write fail with EFBIG instead of killing the
    // game: a failed save is logged and tried again later, and no progress is lost.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    return Glassfall::RunCommandLine(argc, argv);
}
