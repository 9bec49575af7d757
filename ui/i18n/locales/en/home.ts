// TODO(issue 4): the home texts land in the next commit.
export const home = {};
