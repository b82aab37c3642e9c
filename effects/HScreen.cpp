// placeholder until the screen manager lands
