// Replaced as this folder's parts are built.
