#pragma once

class QWidget;

// A parentless image view of the "arrow" image in the current trainer's
// header colour, sized to the image. Kept apart from the table code: the
// table and view kits each define their own EdgeInsets.
QWidget *makeTrainerAccessoryView();
