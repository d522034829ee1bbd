/*
 * Hands the command line to Application::run, whose result becomes the program's exit status.
 */
#include "app/ui/Application.h"

int main(int argc, char** argv)
{
    return Application::run(argc, argv);
}
