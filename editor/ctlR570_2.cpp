#include "editor/ctlR570_2.h"

ctlR570_2::ctlR570_2(QWidget* parent) : QWidget(parent) {}

void ctlR570_2::Init() {}
