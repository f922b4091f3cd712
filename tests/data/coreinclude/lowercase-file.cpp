#  include   <qwidget.h>
