// TODO(issue 4): the settings texts land in the next commit.
export const settings = {};
