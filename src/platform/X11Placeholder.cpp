// Replaced by the X11 backends.
