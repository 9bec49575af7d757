export * from "../../bridge/testing/fake-bridge";
