#include "qt/app.h"

int main(int argc, char** argv) { return tc::gui::programMain(argc, argv); }
