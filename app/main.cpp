// The operator's program: everything happens in the main window's module.
#include "qt_ui/app_qt.h"

int main(int argc, char** argv) { return app_qt::main(argc, argv); }
