// TODO(issue 4): the training texts land in the next commit.
export const training = {};
