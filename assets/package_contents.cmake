# What goes into each data package, in packing order. Read by the build rules
# and by the package scripts.

# The font first, then the pictures: start-up reads them in about this order.
set(ARTWORK_NAMES default.itf base.png mask.png eqleft.png eqright.png play.png pause.png bk.png
    fw.png stop.png minimize.png close.png volumebar.png)

# Play order, as the playlist rows name them.
set(TUNES_NAMES menutheme.it elecdream.xm goinmarch.it spacemarch.it snowlevel.it sorcerer.it
    desertlevel.it roughjourney.it gameover.it)

# Every entry gets this time, so a package's bytes depend only on its files.
set(PACKAGE_MTIME "2026-01-01 00:00:00")
