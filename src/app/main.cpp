/*
 * Hands the process arguments to KestraneMain and returns its exit code.
 */
#include "KestraneMain.h"

int main(int argc, char **argv)
{
    return KestraneMain::main(argc, argv);
}
