// The build setting every program defines for itself; the lit tests run as
// the mouse build.
int mouse_driven = 1;
