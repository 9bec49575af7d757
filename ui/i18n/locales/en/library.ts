// TODO(issue 4): the library texts land in the next commit.
export const library = {};
