/*
 * Hands the process's arguments to run() and exits with its status.
 */
#include "app/app.h"

int main(int argc, char** argv)
{
    return orvane::run(argc, argv);
}
