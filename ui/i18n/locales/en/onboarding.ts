// TODO(issue 4): the onboarding texts land in the next commit.
export const onboarding = {};
