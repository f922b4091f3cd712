#ifndef KLIMORA_MAINFORMACCESSIBILITY_H
#define KLIMORA_MAINFORMACCESSIBILITY_H

class Ui_MainDialog;

// Names every control of the main form after its label and ties each
// display to its slider. After the form's connections, so a display is up to
// date when its slider reports a change.
void describeMainForm(Ui_MainDialog &ui);

#endif
