#include "main/HeadlessRunner.h"

int main(int argc, char** argv) {
    return Glassfall::RunCommandLine(argc, argv);
}
