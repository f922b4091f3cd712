#ifndef KLIMORA_PROGRAMLOCALE_H
#define KLIMORA_PROGRAMLOCALE_H

// German dates, month and day names in every widget and toolkit dialog,
// whatever the system's locale. Before the first widget is built: editors
// take their formats from the default locale when they are created.
void setProgramLocale();

#endif
