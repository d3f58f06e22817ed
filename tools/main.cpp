// quiztool: test files from the command line. Everything is in the library.
#include "Cli.h"

int main(int argc, char **argv)
{
    return quiztool::main(argc, argv);
}
