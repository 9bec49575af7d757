// TODO(issue 4): the call texts land in the next commit.
export const call = {};
